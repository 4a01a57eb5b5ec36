// SPDX-License-Identifier: MIT
#pragma once

#include "platform/UserDefaults.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

// The user's protected terms, persisted under "protectedTerms". Stores over the same defaults
// do not watch each other: each one reads the list once, when it is made.
class ProtectedTermsStore {
public:
    using Observer = std::function<void()>;
    using ObserverId = std::size_t;

    static constexpr std::string_view storageKey = "protectedTerms";
    static std::vector<std::u16string> const& defaultTerms();

    // Reads the stored list; a missing, malformed or empty one gives the default list.
    // Writes nothing.
    explicit ProtectedTermsStore(UserDefaults& userDefaults);

    std::vector<std::u16string> const& terms() const { return m_terms; }

    // Trimmed; blank terms and terms already present in any letter case are ignored.
    void addTerm(std::u16string_view term);
    // Every term equal to this one in any letter case goes; the list is written either way.
    void removeTerm(std::u16string_view term);
    void restoreDefaults();

    // Called after every change of terms, once the new list is in place.
    ObserverId addObserver(Observer observer);
    void removeObserver(ObserverId id);

private:
    void replaceTerms(std::vector<std::u16string> terms);

    UserDefaults& m_userDefaults;
    std::vector<std::u16string> m_terms;
    std::vector<std::pair<ObserverId, Observer>> m_observers;
    ObserverId m_nextObserverId { 1 };
};

// Whether two terms are the same under full case folding ("Straße" equals "STRASSE").
bool termsEqualIgnoringCase(std::u16string_view a, std::u16string_view b);

} // namespace wordloom
