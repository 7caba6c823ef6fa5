/*
 * Installs an Xlib I/O error handler that writes one message with a raw write and leaves through
 * _exit, so neither exit handlers nor static destructors run.
 */
#include "platform/DisplayLoss.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace Platform {

namespace {

int OnDisplayLost(Display*) {
    static const char message[] = "horomeki: the connection to the display was lost; the program ends\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(1);
}

}  // namespace

void EndAtOnceWhenTheDisplayIsLost() { XSetIOErrorHandler(OnDisplayLost); }

}  // namespace Platform
