// ExportFixture.h - the stored-test database of the analysis tests, with a
// client selection that records every change, the C time locale and helpers
// that add clients.
#ifndef TAVIMO_TESTS_EXPORTFIXTURE_H
#define TAVIMO_TESTS_EXPORTFIXTURE_H

#include "ClientSelector.h"
#include "ScopedEnv.h"
#include "StoredTestFixture.h"

#include <filesystem>
#include <string>
#include <vector>

class RecordingSelector : public ClientSelector {
public:
    int GetClientId() const override { return current; }
    void SelectClient(int clientId) override {
        current = clientId;
        selections.push_back(clientId);
    }
    int current = 0;
    std::vector<int> selections;
};

class ExportFixture : public StoredTestFixture {
protected:
    void SetUp() override {
        env.Set("LC_ALL", "C");
        StoredTestFixture::SetUp();
    }

    int AddClient(const std::string& first, const std::string& last, const OleDateTime& birthday, int sex) {
        ClientRecord c;
        c.FirstName = first;
        c.LastName = last;
        c.Birthday = birthday;
        c.Sex = static_cast<int16_t>(sex);
        const int id = TblClient(&db).Add(c);
        EXPECT_NE(id, 0);
        return id;
    }
    void UpdateClient(ClientRecord c) { EXPECT_TRUE(TblClient(&db).Update(c)); }
    /// Client A becomes the sparse client Ann Lee: born 5 March 1961, female,
    /// zip code 12345, no alias and no other field.
    void MakeClientAnnLee() {
        ClientRecord a = Client(clientA);
        a.FirstName = "Ann";
        a.LastName = "Lee";
        a.Alias.clear();
        a.Birthday = OleDateTime(1961, 3, 5, 0, 0, 0);
        a.Sex = 1;
        a.Zip = 12345;
        UpdateClient(a);
    }
    ClientRecord Client(int id) {
        ClientRecord c;
        EXPECT_TRUE(TblClient(&db).FindById(id, c));
        return c;
    }

    /// Files of the working folder other than the database and the trace log.
    static std::vector<std::string> OtherFiles() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(".")) {
            const std::string name = e.path().filename().string();
            if (name.rfind("tavmo.mdb", 0) != 0 && name != "Debug.log") names.push_back(name);
        }
        return names;
    }

    ScopedEnv env;
    RecordingSelector selector;
};

#endif
