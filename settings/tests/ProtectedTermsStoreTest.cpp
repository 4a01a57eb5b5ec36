// SPDX-License-Identifier: MIT
#include "settings/ProtectedTermsStore.h"

#include "platform/memory/MemoryUserDefaults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wordloom {
namespace {

using ::testing::ElementsAre;
using Terms = std::vector<std::u16string>;

// Checks how an ordered list of terms is loaded from user defaults, edited and written back. Each
// test gets a fresh in-memory defaults object, seeds it with storeTerms, builds a store over it
// and reads the saved array with stored, so the store's own copy and the written one can be
// compared. A store takes its list when it is built, so seeding has to come first. Accepted
// additions and all removals write the whole list and then notify observers.
class ProtectedTermsStoreTest : public ::testing::Test {
protected:
    std::optional<std::vector<std::string>> stored() const
    {
        return defaults.stringArrayForKey("protectedTerms");
    }
    void storeTerms(std::vector<std::string> terms)
    {
        defaults.setObject(std::move(terms), "protectedTerms");
    }

    MemoryUserDefaults defaults;
};

// With no saved value the defaults live in memory only. As nothing is written, a user who never
// edits the list gets whatever defaults the running program has.
TEST_F(ProtectedTermsStoreTest, FirstLaunchHasTheDefaultListAndWritesNothing)
{
    ProtectedTermsStore store(defaults);
    EXPECT_EQ(store.terms(),
        (Terms { u"LLC", u"Inc.", u"USA", u"US", u"U.S.", u"NY", u"NJ", u"MA", u"API", u"PDF", u"QR", u"URL",
            u"HTML", u"CSS", u"JavaScript", u"SwiftUI", u"iPhone", u"iPad", u"macOS", u"iOS", u"App Store",
            u"ChatGPT", u"OpenAI" }));
    EXPECT_FALSE(defaults.objectForKey("protectedTerms").has_value());
}

// The fallback takes all or nothing: one string that is not UTF-8 discards the good Acme beside
// it. A data value is refused even though its bytes spell a JSON list, and an empty list counts as
// unusable too.
TEST_F(ProtectedTermsStoreTest, AStoredValueThatIsNoUsableListGivesTheDefaults)
{
    std::vector<std::pair<char const*, DefaultsValue>> unusable {
        { "empty list", std::vector<std::string> {} },
        { "string", std::string("LLC") },
        { "Boolean", true },
        { "data", DefaultsData { R"(["Acme"])" } },
        { "not UTF-8", std::vector<std::string> { "Acme", "Caf\xe9" } },
    };
    for (auto const& [name, value] : unusable) {
        defaults.setObject(value, "protectedTerms");
        EXPECT_EQ(ProtectedTermsStore(defaults).terms(), ProtectedTermsStore::defaultTerms()) << name;
    }
}

// Loading neither trims nor drops duplicates, though adding does both. Code working on the list
// therefore cannot assume that terms are unique.
TEST_F(ProtectedTermsStoreTest, AListWrittenByOtherMeansLoadsUnchanged)
{
    storeTerms({ "Foo", "foo", " spaced " });
    EXPECT_EQ(ProtectedTermsStore(defaults).terms(), (Terms { u"Foo", u"foo", u" spaced " }));
}

// Trimming covers the no-break space U+00A0 as well as tabs and newlines, but only at the ends:
// the space inside Acme Corp stays.
TEST_F(ProtectedTermsStoreTest, AddingTrimsAppendsAndWritesTheWholeList)
{
    storeTerms({ "LLC" });
    ProtectedTermsStore store(defaults);
    store.addTerm(u" \u00A0Acme Corp\t\n");
    EXPECT_EQ(store.terms(), (Terms { u"LLC", u"Acme Corp" }));
    EXPECT_EQ(stored(), (std::vector<std::string> { "LLC", "Acme Corp" }));
    store.addTerm(u"Grüße");
    EXPECT_EQ(stored(), (std::vector<std::string> { "LLC", "Acme Corp", "Grüße" }));
}

// Duplicates are found by full case folding, where the German sharp s equals ss, so plain
// lower-casing would let the last term in. U+2028 and U+3000 count as blank.
TEST_F(ProtectedTermsStoreTest, BlankAndDuplicateAdditionsChangeNothing)
{
    storeTerms({ "LLC", "STRASSE" });
    ProtectedTermsStore store(defaults);
    int changes = 0;
    store.addObserver([&] { ++changes; });
    for (std::u16string_view ignored : { u"llc", u" LLC ", u"   ", u"\u2028\u3000", u"", u"straße" })
        store.addTerm(ignored);
    EXPECT_EQ(store.terms(), (Terms { u"LLC", u"STRASSE" }));
    EXPECT_EQ(changes, 0);
}

TEST_F(ProtectedTermsStoreTest, RemovingDropsEveryTermEqualInAnyCaseAndAlwaysWrites)
{
    storeTerms({ "Foo", "iPhone", "foo", "LLC" });
    ProtectedTermsStore store(defaults);
    store.removeTerm(u"FOO");
    EXPECT_EQ(store.terms(), (Terms { u"iPhone", u"LLC" }));
    store.removeTerm(u"iphone");
    EXPECT_EQ(store.terms(), (Terms { u"LLC" }));

    // Replaces the saved list behind the store's back, so that a skipped write would leave the
    // word stale in place and be noticed.
    storeTerms({ "stale" });
    store.removeTerm(u" LLC");
    EXPECT_EQ(store.terms(), (Terms { u"LLC" })) << "the given string is not trimmed";
    EXPECT_EQ(stored(), (std::vector<std::string> { "LLC" })) << "written also when nothing went";
}

// The emptied list holds only for this store's lifetime, because a saved empty array is read the
// same way as no usable list.
TEST_F(ProtectedTermsStoreTest, RemovingEveryTermStoresAnEmptyListThatTheNextStoreReadsAsTheDefaults)
{
    storeTerms({ "Acme", "Wordloom" });
    ProtectedTermsStore store(defaults);
    store.removeTerm(u"acme");
    store.removeTerm(u"WORDLOOM");
    EXPECT_TRUE(store.terms().empty());
    EXPECT_EQ(stored(), std::vector<std::string> {});
    EXPECT_EQ(ProtectedTermsStore(defaults).terms(), ProtectedTermsStore::defaultTerms());
}

// LLC is removed first because it leads the default list: appending it again would put it last, so
// the check on the front proves that the order is restored as well.
TEST_F(ProtectedTermsStoreTest, RestoringDefaultsAfterEditsGivesAndStoresExactlyTheDefaultList)
{
    ProtectedTermsStore store(defaults);
    store.removeTerm(u"LLC");
    store.addTerm(u"Acme");
    store.restoreDefaults();
    EXPECT_EQ(store.terms(), ProtectedTermsStore::defaultTerms());
    EXPECT_EQ(ProtectedTermsStore(defaults).terms(), ProtectedTermsStore::defaultTerms());
    EXPECT_EQ(stored()->front(), "LLC");
    EXPECT_EQ(stored()->size(), 23u);
}

// The callback gets no arguments and reads the store itself, so the list must be updated before
// observers are called. The removal that matches nothing still notifies, hence two equal entries;
// the restore comes after removeObserver and adds none.
TEST_F(ProtectedTermsStoreTest, ObserversSeeTheNewListAfterEveryChangeUntilRemoved)
{
    storeTerms({ "LLC" });
    ProtectedTermsStore store(defaults);
    std::vector<Terms> seen;
    auto id = store.addObserver([&] { seen.push_back(store.terms()); });
    store.addTerm(u"Acme");
    store.removeTerm(u"nothing");
    store.removeObserver(id);
    store.restoreDefaults();
    EXPECT_THAT(seen, ElementsAre(Terms { u"LLC", u"Acme" }, Terms { u"LLC", u"Acme" }));
}

// Each store keeps the copy it loaded, and each edit writes that whole copy. Code that edits the
// same list should therefore share one store.
TEST_F(ProtectedTermsStoreTest, StoresOverTheSameDefaultsDoNotWatchEachOther)
{
    ProtectedTermsStore shared(defaults);
    ProtectedTermsStore other(defaults);
    other.addTerm(u"Acme");
    EXPECT_EQ(shared.terms(), ProtectedTermsStore::defaultTerms());
    EXPECT_EQ(ProtectedTermsStore(defaults).terms().back(), u"Acme");
}

} // namespace
} // namespace wordloom
