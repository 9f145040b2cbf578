// The one-pass fill of a list answer against reading the answer and then filling from its
// rows: for every answer, good or bad, the same outcome, the same rows, the same paging,
// and a refused answer leaves the set holding what it held.
#include "host/data/TRecordSet.h"
#include "host/rest/AnswerReader.h"
#include "tests/support/PrintTo.h"

#include <gtest/gtest.h>

using namespace lirk;

namespace {

std::unique_ptr<TRecordSet> NoteList()
{
    auto set = std::make_unique<TRecordSet>();
    set->AddField(QStringLiteral("grn_id"), TFieldType::Integer, 0, true);
    set->AddField(QStringLiteral("grn_no"), TFieldType::String, 12);
    set->AddField(QStringLiteral("grand_total"), TFieldType::Currency);
    set->AddField(QStringLiteral("grn_date"), TFieldType::Date);
    set->SetCheckRequired(true);
    set->Open();
    EXPECT_TRUE(set->FillFromJson(R"([{"grn_id":99,"grn_no":"BEFORE"}])"));
    return set;
}

struct Outcome {
    bool ok = false;
    QByteArray rows;
    std::optional<TPagingInfo> paging;
    QString error;
};

Outcome InTwoPasses(QByteArrayView body)
{
    auto set = NoteList();
    Outcome out;
    const std::optional<TListAnswer> answer = ReadListAnswer(body, out.error);
    out.ok = answer && set->FillFromJson(answer->Rows, &out.error);
    if (out.ok)
        out.paging = answer->Paging;
    out.rows = set->ToJsonArray();
    return out;
}

Outcome InOnePass(QByteArrayView body)
{
    auto set = NoteList();
    Outcome out;
    const std::optional<TListAnswer> answer = FillFromListAnswer(*set, body, out.error);
    out.ok = answer.has_value();
    if (out.ok)
        out.paging = answer->Paging;
    out.rows = set->ToJsonArray();
    return out;
}

bool SamePaging(const std::optional<TPagingInfo>& a, const std::optional<TPagingInfo>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a
        || (a->Page == b->Page && a->PageRows == b->PageRows && a->TotalRows == b->TotalRows
            && a->TotalPages == b->TotalPages);
}

} // namespace

TEST(ListAnswerFill, OnePassAgreesWithReadingThenFillingForEveryAnswer)
{
    const char* const answers[] = {
        // Taken: rows in the backend's member order with members the set lacks, one row, none.
        R"({"data":[{"cc_prj_no":"P1","grand_total":83250.5,"grn_date":"2025-01-02","grn_id":1,"grn_no":"GRN-1"},
                    {"grn_id":2,"grn_no":null,"extra":{"deep":[1,{"x":null}]}}],
            "paging":{"page":1,"page_rows":20,"total_pages":1,"total_rows":2}})",
        R"({"paging":{"page":2,"page_rows":10,"total_rows":11},"data":{"grn_id":7}})",
        R"({"data":null})",
        R"({"data":[],"paging":null})",
        R"( [{"grn_id":3}] )",
        R"({"data":[{"grn_id":4}],"data":"later members of the same name are passed over"})",
        // Refused by the answer's shape.
        R"({"rows":[]})",
        R"({"data":"x"})",
        R"({"data":"x","data":[{"grn_id":5}]})",
        R"({"data":[{"grn_id":6}],"paging":{"page":"x","page_rows":20,"total_rows":1}})",
        R"({"data":[{"grn_id":6}],"paging":{"page":1,"page_rows":20}})",
        // Refused by a row.
        R"({"data":[{"grn_id":7},{"grn_id":"seven"}]})",
        R"({"data":[{"grn_no":"far too long for twelve"}]})",
        R"({"data":[{"grn_no":"no id"}]})",
        R"({"data":[{"grn_id":8},5]})",
        // Refused as JSON, inside the rows and around them.
        R"({"data":[{"grn_id":1})",
        R"({"data":[{"grn_id":1}],"paging":{"page":1,)",
        R"({"data":[{"grn_id":1}]} trailing)",
        R"({"data":[{"grn_id":1}],})",
        R"({"data":[{"grn_id":1,}]})",
        "",
        "<html>hello</html>",
    };
    for (const char* body : answers) {
        SCOPED_TRACE(body);
        const Outcome two = InTwoPasses(body);
        const Outcome one = InOnePass(body);
        EXPECT_EQ(one.ok, two.ok);
        EXPECT_EQ(one.rows, two.rows);
        EXPECT_TRUE(SamePaging(one.paging, two.paging));
        EXPECT_EQ(one.error.isEmpty(), two.error.isEmpty());
        if (!one.ok) {
            EXPECT_TRUE(one.rows.contains("BEFORE")) << one.rows.toStdString();
        }
    }
}
