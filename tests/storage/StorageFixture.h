// StorageFixture.h - a new database "tavmo.mdb" in the test's working folder,
// with the scripted operator installed; every box must be expected.
#ifndef TAVIMO_TESTS_STORAGEFIXTURE_H
#define TAVIMO_TESTS_STORAGEFIXTURE_H

#include "DaoDatabase.h"
#include "ScriptedOperator.h"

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

#endif
