#pragma once
// The engine's texts and paths as the job's windows show them: the program's
// own texts are UTF-8; paths are raw bytes, decoded as file names are.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <string_view>

namespace kes::ops {

inline QString ShownText(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

inline QString ShownPath(std::string_view bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

} // namespace kes::ops
