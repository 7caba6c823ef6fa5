#pragma once
// Message boxes. Every box is also written to standard error; automated runs turn the boxes
// themselves off with the switch --no-dialogs or the environment setting HOROMEKI_NO_DIALOGS=1.
#include <string>

namespace Platform {

enum class BoxKind { Info, Warning, Error };

void ShowMessageBox(const std::wstring& caption, const std::wstring& text, BoxKind kind = BoxKind::Info);

void SetDialogsEnabled(bool enabled);
bool DialogsEnabled();

}  // namespace Platform
