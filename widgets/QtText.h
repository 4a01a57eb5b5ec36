// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace wordloom {

// The core speaks UTF-16 as QString does, so these convert without transcoding.
inline QString toQString(std::u16string_view text)
{
    return QString(reinterpret_cast<QChar const*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline std::u16string fromQString(QString const& text)
{
    return text.toStdU16String();
}

} // namespace wordloom
