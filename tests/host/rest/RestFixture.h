#pragma once
// Every REST test runs against a fresh scripted transport and scripted message boxes; a
// request or box the script does not expect fails the test where it happens.

#include "host/data/TRecordSet.h"
#include "host/rest/Datautilsu.h"
#include "host/rest/TScriptedRestTransport.h"
#include "host/ui/TErrorHandler.h"
#include "host/ui/TScriptedDialogs.h"
#include "tests/support/PrintTo.h"

#include <gtest/gtest.h>
#include <memory>

namespace lirk::test {

class RestFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto transport = std::make_unique<TScriptedRestTransport>();
        transport->OnProblem = [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); };
        net = transport.get();
        SetRestTransport(std::move(transport));
        auto dialogs = std::make_unique<TScriptedDialogs>();
        dialogs->OnProblem = [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); };
        boxes = dialogs.get();
        SetDialogProvider(std::move(dialogs));
        SetRestBearerToken(QStringLiteral("tok-123"));
        SetRestUseLocalTimeStamps(true);
    }

    void TearDown() override
    {
        EXPECT_EQ(net->PendingAnswers(), 0) << "scripted answers left unused";
        EXPECT_EQ(boxes->PendingAnswers(), 0) << "scripted box answers left unused";
        SetRestTransport(nullptr);
        auto dialogs = std::make_unique<TScriptedDialogs>();
        dialogs->OnProblem = [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); };
        SetDialogProvider(std::move(dialogs));
        SetRestBearerToken(QString());
    }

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

    TScriptedRestTransport* net = nullptr;
    TScriptedDialogs* boxes = nullptr;
};

} // namespace lirk::test
