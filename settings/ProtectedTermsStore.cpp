// SPDX-License-Identifier: MIT
#include "settings/ProtectedTermsStore.h"

#include "engine/CharacterClasses.h"
#include "engine/DefaultTerms.h"
#include "text/IcuText.h"
#include "text/Utf8.h"

#include <algorithm>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace wordloom {

namespace {

// Keeps a list of terms in memory and mirrors each change to the user defaults as UTF-8 strings.
// Construction reads the stored array once, and a missing or empty array, or a single term that
// does not decode, makes the whole list fall back to the defaults. Adding, removing and restoring
// each build a complete new list and hand it to replaceTerms, which swaps it in, writes it and
// then tells the observers.
std::optional<std::vector<std::u16string>> storedTerms(UserDefaults const& userDefaults)
{
    auto stored = userDefaults.stringArrayForKey(ProtectedTermsStore::storageKey);
    if (!stored || stored->empty())
        return std::nullopt;
    std::vector<std::u16string> terms;
    terms.reserve(stored->size());
    for (auto const& term : *stored) {
        auto decoded = utf16FromUtf8(term);
        if (!decoded)
            return std::nullopt;
        terms.push_back(std::move(*decoded));
    }
    return terms;
}

} // namespace

bool termsEqualIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    // Folding does not normalize, so a precomposed é and an e with a combining accent count as two
    // different terms.
    return icutext::aliasOf(a).caseCompare(icutext::aliasOf(b), U_FOLD_CASE_DEFAULT) == 0;
}

std::vector<std::u16string> const& ProtectedTermsStore::defaultTerms()
{
    return defaultProtectedTerms();
}

ProtectedTermsStore::ProtectedTermsStore(UserDefaults& userDefaults)
    : m_userDefaults(userDefaults)
    , m_terms(storedTerms(userDefaults).value_or(defaultTerms()))
{
}

void ProtectedTermsStore::addTerm(std::u16string_view term)
{
    auto candidate = trimmed(term);
    if (candidate.empty())
        return;
    auto isSame = [&](std::u16string const& existing) { return termsEqualIgnoringCase(existing, candidate); };
    if (std::any_of(m_terms.begin(), m_terms.end(), isSame))
        return;
    auto terms = m_terms;
    terms.emplace_back(candidate);
    replaceTerms(std::move(terms));
}

void ProtectedTermsStore::removeTerm(std::u16string_view term)
{
    // Erasing from a copy keeps the term argument readable even when it views an element of
    // m_terms, which stays untouched until replaceTerms.
    auto terms = m_terms;
    std::erase_if(
        terms, [&](std::u16string const& existing) { return termsEqualIgnoringCase(existing, term); });
    replaceTerms(std::move(terms));
}

void ProtectedTermsStore::restoreDefaults()
{
    replaceTerms(defaultTerms());
}

void ProtectedTermsStore::replaceTerms(std::vector<std::u16string> terms)
{
    m_terms = std::move(terms);
    std::vector<std::string> stored;
    stored.reserve(m_terms.size());
    for (auto const& term : m_terms)
        stored.push_back(utf8FromUtf16(term));
    m_userDefaults.setObject(std::move(stored), storageKey);
    // A copy, so an observer may add or remove observers while it is being told.
    auto observers = m_observers;
    // An observer that an earlier one removes in this round is still called, and one added now
    // waits for the next change.
    for (auto const& [id, observer] : observers)
        observer();
}

ProtectedTermsStore::ObserverId ProtectedTermsStore::addObserver(Observer observer)
{
    m_observers.emplace_back(m_nextObserverId, std::move(observer));
    // The entry above holds the value from before this increment, so the returned id matches it;
    // removal does not free an id for reuse.
    return m_nextObserverId++;
}

void ProtectedTermsStore::removeObserver(ObserverId id)
{
    std::erase_if(m_observers, [id](auto const& entry) { return entry.first == id; });
}

} // namespace wordloom
