// StorageFixture.h - databases for tests, in the test's working folder, with
// the scripted operator installed; every box must be expected.
//   StorageFixture    a new "tavmo.mdb" through the database layer
//   TwoClientFixture  the database object's "tavmo.mdb" with clients "a" and "b"
#ifndef TAVIMO_TESTS_STORAGEFIXTURE_H
#define TAVIMO_TESTS_STORAGEFIXTURE_H

#include "CHrvDatabase.h"
#include "DaoDatabase.h"
#include "ScriptedOperator.h"
#include "TblClient.h"

#include <gtest/gtest.h>

class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override { db.Create("tavmo.mdb"); }
    void TearDown() override {
        EXPECT_EQ(op.PendingBoxes(), 0u) << "expected message boxes not shown";
        if (db.IsOpen()) {
            EXPECT_EQ(db.IntegrityCheck(), "ok");
        }
    }

    ScriptedOperator op;
    DaoDatabase db;
};

class TwoClientFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db.SetName("tavmo.mdb");
        ASSERT_TRUE(db.OpenOrCreate());
        TblClient clients(&db);
        ClientRecord c;
        c.Alias = "a";
        clientA = clients.Add(c);
        c.Alias = "b";
        clientB = clients.Add(c);
    }
    void TearDown() override {
        EXPECT_EQ(op.PendingBoxes(), 0u) << "expected message boxes not shown";
        if (db.IsOpen()) {
            EXPECT_EQ(db.IntegrityCheck(), "ok");
        }
    }

    ScriptedOperator op;
    CHrvDatabase db;
    int32_t clientA = 0, clientB = 0;
};

#endif
