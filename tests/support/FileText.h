#pragma once
// A file's whole content as bytes ("" when it cannot be read).

#include <QString>

#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::string ReadText(const QString& path)
{
    return ReadText(path.toStdString());
}
