// The error handler: the texts validators read back, the one box of collected validation
// errors, and failed requests shown and kept for the screen.
#include "host/ui/TErrorHandler.h"
#include "host/ui/TScriptedDialogs.h"
#include "tests/support/PrintTo.h"
#include "tests/support/ScriptedSeams.h"

#include <gtest/gtest.h>

namespace lirk {
namespace {

// The fixture registers the same code, err_empty, for two fields, so a right text can be found
// only by field and code together.
class ErrorHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The closing true puts the label and a blank before the message; with false the message
        // stands alone.
        handler.AddErrMessage(QStringLiteral("po_no"), QStringLiteral("PO No."), QStringLiteral("err_empty"),
            QStringLiteral("must not be empty"), true);
        handler.AddErrMessage(QStringLiteral("inspect_notes"), QStringLiteral("Inspection Note"),
            QStringLiteral("err_empty"), QStringLiteral("must not be empty"), true);
    }
    // The seams come first because the initializer of boxes calls into them, and members are
    // initialized in the order they are declared.
    test::ScriptedSeams seams;
    TScriptedDialogs* boxes = seams.Boxes();
    TErrorHandler handler;
};

TEST_F(ErrorHandlerTest, RegisteredTextIsLabelBlankMessage)
{
    EXPECT_EQ(handler.GetErrMessage(QStringLiteral("po_no"), QStringLiteral("err_empty")),
        QStringLiteral("PO No. must not be empty"));
    // The label "Qty" is registered but must not show up in the text, since the last argument is
    // false.
    handler.AddErrMessage(QStringLiteral("qty"), QStringLiteral("Qty"), QStringLiteral("err_range"),
        QStringLiteral("Enter a quantity of at least 1."), false);
    EXPECT_EQ(handler.GetErrMessage(QStringLiteral("qty"), QStringLiteral("err_range")),
        QStringLiteral("Enter a quantity of at least 1."));
    // Registering a known pair again replaces both label and message, so "PO No. must not be
    // empty" becomes "Order is required".
    handler.AddErrMessage(QStringLiteral("po_no"), QStringLiteral("Order"), QStringLiteral("err_empty"),
        QStringLiteral("is required"), true);
    EXPECT_EQ(handler.GetErrMessage(QStringLiteral("po_no"), QStringLiteral("err_empty")),
        QStringLiteral("Order is required"));
}

// A lookup that finds nothing gives a text built from the field and the code, not an empty one, so
// a forgotten registration can still be traced from the message.
TEST_F(ErrorHandlerTest, UnregisteredPairStillNamesFieldAndCode)
{
    const QString text = handler.GetErrMessage(QStringLiteral("delv_loc_id"), QStringLiteral("err_empty"));
    EXPECT_TRUE(text.contains(QStringLiteral("delv_loc_id")));
    EXPECT_TRUE(text.contains(QStringLiteral("err_empty")));
    // The fallback text is not stored as a registration, so HasErrMessage is how a caller tells
    // the two apart.
    EXPECT_FALSE(handler.HasErrMessage(QStringLiteral("delv_loc_id"), QStringLiteral("err_empty")));
}

TEST_F(ErrorHandlerTest, CollectsInOrderOncePerPairAndClears)
{
    EXPECT_TRUE(handler.ValidationErrors().isEmpty());
    // The note is added first although po_no was registered first, so the result shows the order
    // of adding. The third call repeats the first pair and adds no line.
    handler.ValidationErrorsAdd(QStringLiteral("inspect_notes"), QStringLiteral("err_empty"));
    handler.ValidationErrorsAdd(QStringLiteral("po_no"), QStringLiteral("err_empty"));
    handler.ValidationErrorsAdd(QStringLiteral("inspect_notes"), QStringLiteral("err_empty"));
    // The lines are joined by one newline, with none at the end.
    EXPECT_EQ(
        handler.ValidationErrors(), QStringLiteral("Inspection Note must not be empty\nPO No. must not be empty"));
    handler.ClearValidationErrors();
    EXPECT_TRUE(handler.ValidationErrors().isEmpty());
}

TEST_F(ErrorHandlerTest, AFailedRequestIsShownAndKept)
{
    TRestRequest request;
    request.Method = "PATCH";
    request.Path = "/vek/v1/trans/grn/3";
    // The error takes its status from the reply and its code and message from the "error" object
    // in the body: here 409, "conflict" and "Changed by Ann."
    const TRestError error = TRestError::FromReply(
        request, TRestReply::Answer(409, R"({"error":{"code":"conflict","message":"Changed by Ann."}})"));
    // The box is opened inside ReportRequestError, so its answer has to be queued before that
    // call.
    boxes->Answer(TMsgKind::Error, mrOk);
    handler.ReportRequestError(error);
    ASSERT_EQ(boxes->Boxes().size(), 1);
    EXPECT_EQ(boxes->Boxes()[0].Kind, TMsgKind::Error);
    EXPECT_EQ(boxes->Boxes()[0].Text, error.Message());
    // Showing the error does not use it up; it stays readable until ClearLastRequestError empties
    // the optional. The ASSERT guards the dereferences below.
    ASSERT_TRUE(handler.LastRequestError().has_value());
    EXPECT_EQ(handler.LastRequestError()->HttpStatus(), 409);
    EXPECT_EQ(handler.LastRequestError()->Code(), QStringLiteral("conflict"));
    handler.ClearLastRequestError();
    EXPECT_FALSE(handler.LastRequestError().has_value());
}

// A handler that counts failures and opens no box. It overrides just the showing step and does not
// call the base, so the keeping must happen in ReportRequestError, outside the override.
class QuietHandler : public TErrorHandler {
public:
    int shown = 0;

protected:
    void ShowRequestError(const TRestError&) override { ++shown; }
};

TEST_F(ErrorHandlerTest, AScreenThatTellsAFailureItsOwnWayStillKeepsIt)
{
    // This handler is separate from the fixture's, but a box it opened would still be listed in
    // boxes, which is what the check for no boxes relies on.
    QuietHandler quiet;
    TRestRequest request;
    request.Method = "GET";
    request.Path = "/vek/v1/trans/grn/4";
    quiet.ReportRequestError(TRestError::FromReply(request, TRestReply::Answer(500, "{}")));
    // The second failure replaces the first: both are counted as shown, but the code kept is
    // "stale" from the 409, not anything from the 500.
    quiet.ReportRequestError(
        TRestError::FromReply(request, TRestReply::Answer(409, R"({"error":{"code":"stale","message":"Changed."}})")));
    EXPECT_EQ(quiet.shown, 2);
    EXPECT_TRUE(boxes->Boxes().isEmpty()) << "the override alone decides what is shown";
    ASSERT_TRUE(quiet.LastRequestError().has_value());
    EXPECT_EQ(quiet.LastRequestError()->Code(), QStringLiteral("stale")) << "the latest failure, not an older one";
}

} // namespace
} // namespace lirk
