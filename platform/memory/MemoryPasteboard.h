// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Pasteboard.h"

#include <map>

namespace wordloom {

// A clipboard in memory for tests: representations are set directly, by type.
class MemoryPasteboard final : public Pasteboard {
public:
    std::vector<std::string> types() override;
    std::optional<std::u16string> stringForType(std::string_view type) override;
    std::optional<std::string> dataForType(std::string_view type) override;
    void clearContents() override;
    bool setString(std::u16string_view text, std::string_view type) override;
    long changeCount() override { return m_changeCount; }

    // What another program would do: replace the contents with these representations.
    void setContents(std::map<std::string, std::string> bytesByType);
    // Puts one more representation next to the present ones (a string is kept as UTF-8).
    void addData(std::string_view type, std::string bytes);
    // Stands for a write that loses its race to another program: it changes nothing.
    void refuseWrites(bool refuse) { m_refuseWrites = refuse; }

private:
    bool m_refuseWrites { false };
    std::map<std::string, std::string, std::less<>> m_bytesByType;
    long m_changeCount { 0 };
};

} // namespace wordloom
