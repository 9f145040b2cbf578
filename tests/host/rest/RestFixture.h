#pragma once
// Every REST test runs against a fresh scripted transport and scripted message boxes
// (ScriptedSeams); a request or box the script does not expect fails the test where it
// happens, an answer left unused fails it at its end.

#include "host/data/TRecordSet.h"
#include "host/rest/Datautilsu.h"
#include "host/rest/TScriptedRestTransport.h"
#include "host/ui/TErrorHandler.h"
#include "host/ui/TScriptedDialogs.h"
#include "tests/support/PrintTo.h"
#include "tests/support/ScriptedSeams.h"

#include <gtest/gtest.h>
#include <memory>

namespace lirk::test {

class RestFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRestBearerToken(QStringLiteral("tok-123"));
        SetRestUseLocalTimeStamps(true);
    }

    void TearDown() override { SetRestBearerToken(QString()); }

    /// The note list's fields, as a screen declares them.
    static void DeclareList(TRecordSet& set)
    {
        set.AddField(QStringLiteral("grn_id"), TFieldType::LargeInt);
        set.AddField(QStringLiteral("grn_no"), TFieldType::String, 30);
        set.AddField(QStringLiteral("grn_date"), TFieldType::Date);
        set.Open();
    }

    static void Fill(TRecordSet& set, const char* json)
    {
        QString error;
        ASSERT_TRUE(set.FillFromJson(json, &error)) << error.toStdString();
    }

    ScriptedSeams seams;
    TScriptedRestTransport* net = seams.Net();
    TScriptedDialogs* boxes = seams.Boxes();
};

} // namespace lirk::test
