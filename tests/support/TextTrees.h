#pragma once
// Text trees written as the field editor writes them.
#include <filesystem>
#include <string>

#include "support/TestSupport.h"
#include "vok/file/FileOutput.h"
#include "vok/utile/HashStructure.h"

namespace TestSupport {

// Writes the tree to save\latest.txt through the global output file and gives the file's bytes.
inline std::string WriteTree(const Vok::HashStructure& root) {
    std::filesystem::create_directories("save");
    {
        Vok::FileOutput out;
        HashStructureText writer;
        writer.m_Root = root;
        writer.Write(writer.m_Root, 0);
    }
    return ReadFile("save/latest.txt");
}

}  // namespace TestSupport
