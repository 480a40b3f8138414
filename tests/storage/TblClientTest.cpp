// Tests for TblClient and ClientRecord.
//
// Test organization:
//   RoundTrip.*  add, find by id, update, list; the display name
//   Finders.*    alias and duplicate with texts that hold quotes, brackets and
//                SQL fragments, matched as plain text
#include "TblClient.h"

#include "DaoRecordset.h"
#include "StorageFixture.h"

namespace {

// Checks that client rows come back as they were stored and that the finders compare values as
// plain text, whatever characters they hold. MakeClient fills the stored columns except the key,
// and ExpectSame compares those same columns. Add returns the new key without the tests relying on
// it being set in the record, so they keep it themselves before calling Update or FindById.
// FindByAlias and FindDuplicate take a partly filled record as the question and complete it from
// the row they find.
ClientRecord MakeClient(const std::string& alias, const std::string& first, const std::string& last) {
    ClientRecord c;
    c.Alias = alias;
    c.FirstName = first;
    c.LastName = last;
    c.Birthday = OleDateTime(1970, 5, 17, 0, 0, 0);
    c.Sex = 1;
    c.Diagnosis = "none";
    c.Street = "1 Main St";
    c.City = "Springfield";
    c.State = "IL";
    c.Zip = 62701;
    c.WorkPhone = 5550100;
    c.HomePhone = 5550199;
    c.Email = "a@b.c";
    c.AddInfo = "info";
    c.DateCreated = OleDateTime(2026, 1, 2, 10, 0, 0);
    c.DateUpdated = OleDateTime(2026, 1, 3, 11, 30, 0);
    c.Medications = "aspirin";
    c.csWorkPhone = "555-0100";
    c.csHomePhone = "555-0199";
    return c;
}

// ClientID and m_displayName are left out and checked by the tests themselves. Dates are compared
// by their raw number only, so whether a date is null needs a check of its own. EXPECT is used so
// that one run reports every differing column.
void ExpectSame(const ClientRecord& a, const ClientRecord& b) {
    EXPECT_EQ(a.Alias, b.Alias);
    EXPECT_EQ(a.FirstName, b.FirstName);
    EXPECT_EQ(a.LastName, b.LastName);
    EXPECT_EQ(a.Birthday.m_dt, b.Birthday.m_dt);
    EXPECT_EQ(a.Sex, b.Sex);
    EXPECT_EQ(a.Diagnosis, b.Diagnosis);
    EXPECT_EQ(a.Street, b.Street);
    EXPECT_EQ(a.City, b.City);
    EXPECT_EQ(a.State, b.State);
    EXPECT_EQ(a.Zip, b.Zip);
    EXPECT_EQ(a.WorkPhone, b.WorkPhone);
    EXPECT_EQ(a.HomePhone, b.HomePhone);
    EXPECT_EQ(a.Email, b.Email);
    EXPECT_EQ(a.AddInfo, b.AddInfo);
    EXPECT_EQ(a.DateCreated.m_dt, b.DateCreated.m_dt);
    EXPECT_EQ(a.DateUpdated.m_dt, b.DateUpdated.m_dt);
    EXPECT_EQ(a.Medications, b.Medications);
    EXPECT_EQ(a.csWorkPhone, b.csWorkPhone);
    EXPECT_EQ(a.csHomePhone, b.csHomePhone);
}

// Texts that would change a query pasted together from them.
const char* const kTrickyTexts[] = {"O'Brien", "say \"hi\"", "[x]", "a' OR '1'='1", "'; DROP TABLE TblClient;--",
                                    "%_*?#"};

}  // namespace

using RoundTrip = StorageFixture;
using Finders = StorageFixture;

TEST_F(RoundTrip, AddFindUpdateList) {
    TblClient t(&db);
    std::vector<ClientRecord> all;
    t.ListAll(all);
    EXPECT_TRUE(all.empty());

    ClientRecord c = MakeClient("ann", "Ann", "Lee");
    // The key has to be stored in c, since Update further down finds its row by it.
    c.ClientID = t.Add(c);
    ASSERT_GT(c.ClientID, 0);
    ClientRecord back;
    ASSERT_TRUE(t.FindById(c.ClientID, back));
    EXPECT_EQ(back.ClientID, c.ClientID);
    ExpectSame(back, c);
    EXPECT_EQ(back.m_displayName, "Ann Lee");

    // Empty text is a value of its own here and must replace "Ann" in the row.
    c.FirstName = "";
    c.City = "Shelbyville";
    c.DateUpdated = OleDateTime(2026, 2, 1, 8, 0, 0);
    ASSERT_TRUE(t.Update(c));
    ASSERT_TRUE(t.FindById(c.ClientID, back));
    ExpectSame(back, c);
    EXPECT_EQ(back.m_displayName, " Lee") << "no first name: starts with a blank";

    ClientRecord d = MakeClient("bob", "Bob", "Ray");
    d.ClientID = t.Add(d);
    t.ListAll(all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].ClientID, c.ClientID);
    EXPECT_EQ(all[1].ClientID, d.ClientID);
    // The id after the highest one given so far belongs to no row.
    EXPECT_FALSE(t.FindById(d.ClientID + 1, back));
}

TEST_F(RoundTrip, NullDatesReadBackAsNull) {
    TblClient t(&db);
    ClientRecord c = MakeClient("n", "N", "N");
    // The status decides, although the date was filled by MakeClient.
    c.Birthday.SetStatus(OleDateTime::null);
    ClientRecord back;
    // A failed Add returns 0, which no row has as its key, so the lookup fails too.
    ASSERT_TRUE(t.FindById(t.Add(c), back));
    EXPECT_EQ(back.Birthday.GetStatus(), OleDateTime::null);
    EXPECT_EQ(back.DateCreated.GetStatus(), OleDateTime::valid);
}

TEST_F(Finders, TrickyTextsAreStoredAndMatchedAsPlainText) {
    TblClient t(&db);
    int n = 0;
    for (const char* text : kTrickyTexts) {
        // The Alias column holds ten characters, so longer texts are cut: "'; DROP TABLE
        // TblClient;--" becomes "'; DROP TA". The cut texts still differ from each other, so each
        // alias finds one row.
        ClientRecord c = MakeClient(std::string(text).substr(0, 10), text, text);
        // Alternates between 0 and 1 so that the duplicate search is tried with both values.
        c.Sex = int16_t(n % 2);
        c.ClientID = t.Add(c);
        ASSERT_GT(c.ClientID, 0) << text;
        ++n;
    }
    ClientRecord plain = MakeClient("plain", "Plain", "Plain");
    const int32_t plainId = t.Add(plain);
    n = 0;
    for (const char* text : kTrickyTexts) {
        SCOPED_TRACE(text);
        ClientRecord q;
        q.Alias = std::string(text).substr(0, 10);
        ASSERT_TRUE(t.FindByAlias(q));
        EXPECT_EQ(q.FirstName, text);
        ClientRecord d;
        d.LastName = text;
        d.FirstName = text;
        d.Sex = int16_t(n % 2);
        // Has to be the birthday MakeClient sets, because the duplicate search compares it too.
        d.Birthday = OleDateTime(1970, 5, 17, 0, 0, 0);
        ASSERT_TRUE(t.FindDuplicate(d));
        // The alias of d was never set, so it can only come from the row found.
        EXPECT_EQ(d.Alias, q.Alias);
        ++n;
    }
    std::vector<ClientRecord> all;
    t.ListAll(all);
    EXPECT_EQ(all.size(), std::size(kTrickyTexts) + 1) << "nothing dropped or changed by a text";
    ClientRecord q;
    q.Alias = "plai";
    EXPECT_FALSE(t.FindByAlias(q)) << "whole text only";
    q.Alias = "plain";
    ASSERT_TRUE(t.FindByAlias(q));
    EXPECT_EQ(q.ClientID, plainId);
    q.Alias = "PLAIN";
    ASSERT_TRUE(t.FindByAlias(q)) << "an alias in other case is the same alias";
    EXPECT_EQ(q.ClientID, plainId);

    // An update writes such texts as they are, into its own row only.
    q.Alias = "x'];--";
    q.FirstName = "Robert'); DROP TABLE [TblClient];--";
    q.LastName = "\"Lee\" [sr.]";
    // FindByAlias has put the key into q, and that key selects the row to change.
    ASSERT_TRUE(t.Update(q));
    ClientRecord r;
    ASSERT_TRUE(t.FindById(plainId, r));
    ExpectSame(r, q);
    r.Alias = q.Alias;
    ASSERT_TRUE(t.FindByAlias(r));
    EXPECT_EQ(r.ClientID, plainId);
    t.ListAll(all);
    // The list is filled afresh: it already held seven records and must hold seven again, not
    // fourteen.
    ASSERT_EQ(all.size(), std::size(kTrickyTexts) + 1);
    EXPECT_EQ(all[0].FirstName, kTrickyTexts[0]);
}

// Starts from one stored client and changes one value at a time. Birthday, sex, first name and
// last name must all agree, with the names compared regardless of case, while the alias plays no
// part.
TEST_F(Finders, DuplicateNeedsAllFourValues) {
    TblClient t(&db);
    const ClientRecord c = MakeClient("c", "Carl", "Diaz");
    const int32_t id = t.Add(c);
    struct Case {
        const char* name;
        // Lambdas that capture nothing convert to this plain function pointer.
        void (*change)(ClientRecord&);
        bool found;
    } cases[] = {
        {"same", [](ClientRecord&) {}, true},
        {"other birthday", [](ClientRecord& r) { r.Birthday = OleDateTime(1970, 5, 18, 0, 0, 0); }, false},
        {"other sex", [](ClientRecord& r) { r.Sex = 0; }, false},
        {"other first name", [](ClientRecord& r) { r.FirstName = "Karl"; }, false},
        {"other last name", [](ClientRecord& r) { r.LastName = "Dias"; }, false},
        {"last name in other case", [](ClientRecord& r) { r.LastName = "DIAZ"; }, true},
        {"first name in other case", [](ClientRecord& r) { r.FirstName = "carl"; }, true},
        {"other alias only", [](ClientRecord& r) { r.Alias = "zz"; }, true},
    };
    for (const Case& k : cases) {
        ClientRecord q = c;
        k.change(q);
        EXPECT_EQ(t.FindDuplicate(q), k.found) << k.name;
        if (k.found) {
            // The key was never written into c, so a matching one in q comes from the lookup.
            EXPECT_EQ(q.ClientID, id) << k.name;
        }
    }
}
