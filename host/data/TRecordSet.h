#pragma once
// TRecordSet: a typed in-memory table. Fields are declared up front; every cell may be null.
//
// States: Inactive (closed, empty), Browse, Edit (the current row is copied into an edit
// buffer), Insert (Append added a row at the end; Cancel removes it again). Post works out
// the calculated fields, runs BeforePost, checks the required fields (when checking is on),
// stores the buffer, returns to Browse and runs AfterPost. Moving to another row while editing posts first; a refused
// post keeps the row where it is. Every refusal returns false and leaves a clerk-readable
// text in LastError().
//
// Calculated fields, and fields set not to be sent (TFieldDef::SetSent), are never stored
// to JSON. OnCalcFields runs for a row when it is filled, posted, or one of its fields
// changes in the edit buffer; inside it Value() reads that row and SetValue() may only
// write calculated fields. Results are cached per row.
//
// Storage is by column (typed vectors, one UTF-8 arena per text column, a null bitmap), so
// a large list costs little more than its JSON text.

#include "core/Currency.h"
#include "host/LirkExport.h"
#include "host/data/JsonSpans.h"
#include "host/data/TFieldDef.h"
#include "host/data/TFieldType.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lirk {

class JsonRowReader;
class TFieldColumn;

class LIRK_EXPORT TRecordSet : public QObject {
    Q_OBJECT
public:
    explicit TRecordSet(QObject* parent = nullptr);
    ~TRecordSet() override;

    // --- fields ---------------------------------------------------------------------------
    /// Declares a stored field. size is N of a text(N) field. A field added to a set that
    /// already holds rows starts null in every row. Names are unique; declaring a name
    /// again gives the existing field back unchanged.
    TFieldDef& AddField(const QString& name, TFieldType type, int size = 0, bool required = false);
    TFieldDef& AddCalcField(const QString& name, TFieldType type, int size = 0);
    int FieldCount() const;
    /// -1 when there is no such field; names compare case-insensitively, as the backend's do.
    int FieldIndex(QStringView name) const;
    const TFieldDef& Field(int index) const;
    const TFieldDef* FindField(QStringView name) const;

    // --- life and state -------------------------------------------------------------------
    void Open(); // makes the set usable (Browse); keeps its rows
    void Close(); // drops every row and any pending edit; Inactive
    bool Active() const;
    TDataSetState State() const;

    // --- navigation (posts a pending edit first) ------------------------------------------
    int RecordCount() const;
    int RecNo() const; // 0-based current row, -1 when empty
    bool SetRecNo(int row);
    void First();
    void Last();
    void Next(); // past the last row: stays on it and Eof() becomes true
    void Prior(); // before the first row: stays on it and Bof() becomes true
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const;

    // --- changes --------------------------------------------------------------------------
    bool Append();
    bool Edit();
    bool Post();
    void Cancel();
    bool Delete();
    void EmptyDataSet(); // refused on a read-only set (LastError tells)

    // --- the current row: the edit buffer while editing, the row being calculated inside
    //     OnCalcFields ---------------------------------------------------------------------
    /// A null QVariant of the field's type when the cell is null. Types: LargeInt qlonglong,
    /// Integer and SmallInt int, Float, Currency and Quantity double, String and Memo
    /// QString, Date QDate, DateTime QDateTime (local time), Boolean bool. Invalid QVariant
    /// for no field.
    QVariant Value(QStringView field) const;
    bool IsNull(QStringView field) const;
    /// Only in Edit or Insert state (or for calculated fields inside OnCalcFields). The value
    /// must fit the field: integers in range, a text(N) at most N characters (a longer text
    /// is refused, never cut), dates valid. A null QVariant sets the cell null.
    bool SetValue(QStringView field, const QVariant& value);
    bool SetNull(QStringView field);

    qint64 AsLargeInt(QStringView field) const; // 0 when null
    int AsInteger(QStringView field) const;
    double AsFloat(QStringView field) const;
    QString AsString(QStringView field) const; // empty when null; numbers and dates as wire text
    QDate AsDate(QStringView field) const;
    QDateTime AsDateTime(QStringView field) const;
    bool AsBoolean(QStringView field) const;
    /// Exact for a Currency or Quantity field (core::Quantity is the same fixed point).
    core::Currency AsCurrency(QStringView field) const;
    bool SetCurrency(QStringView field, core::Currency value);

    /// A cell of any row, same types as Value(); the edit buffer for the row being edited.
    QVariant ValueAt(int row, int fieldIndex) const;
    bool IsNullAt(int row, int fieldIndex) const;
    /// A text cell's UTF-8 as the set keeps it, without a copy (valid until the set changes);
    /// false when the cell is null or no text.
    bool TextAt(int row, int fieldIndex, QByteArrayView* utf8) const;

    /// Makes the first row whose field equals value current (texts compare exactly).
    bool Locate(QStringView field, const QVariant& value);

    /// Sum over all rows of a Float, Currency, Quantity or integer field (nulls count as 0).
    double Sum(QStringView field) const;
    /// Exact sum of a Currency or Quantity field (a Float one rounded per row); empty when it
    /// overflows or the field is no number of these.
    std::optional<core::Currency> SumCurrency(QStringView field) const;

    // --- guards ---------------------------------------------------------------------------
    /// A read-only set refuses Append, Edit, SetValue, Delete and EmptyDataSet.
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const;
    void SetCheckRequired(bool check);
    bool CheckRequired() const;

    /// Nested suspension of the signals below; the last EnableControls emits one rowsReset,
    /// after which a listener reads everything again (rows, current row, state).
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const;

    std::function<void(TRecordSet&)> OnCalcFields;
    std::function<void(TRecordSet&)> BeforePost;
    std::function<void(TRecordSet&)> AfterPost;

    /// Inside BeforePost: refuses the post with reason; Post returns false, the row stays
    /// in Edit or Insert.
    void RefusePost(const QString& reason);
    /// Drops the cached calculated values of every row, e.g. after a value that
    /// OnCalcFields reads from elsewhere (another record set) changed.
    void RecalcFields();

    // --- JSON -----------------------------------------------------------------------------
    /// Replaces all rows: an array gives its objects as rows, an object one row, null or
    /// empty text no rows. Members fill the field of the same name; unknown members and
    /// calculated fields are ignored. Malformed JSON or a member that does not fit its
    /// field is a clear error and leaves the set as it was. Works on a read-only set (the
    /// host fills it); cancels a pending edit; opens a closed set; the first row is current.
    bool FillFromJson(QByteArrayView json, QString* error = nullptr);
    /// FillFromJson of the member `name` of the JSON object `document`, in the one pass
    /// that also checks the whole object and splits it into `members` (every member's
    /// value, as SplitJsonObject gives them). `accept` sees the members before the set
    /// changes and may refuse the answer, saying why; a member that is not an array, an
    /// object or null fills no rows, so `accept` is where its shape is judged.
    using MembersCheck = std::function<bool(const QList<JsonMember>& members, QString& error)>;
    bool FillFromJsonMember(QByteArrayView document, QByteArrayView name, QList<JsonMember>& members,
        const MembersCheck& accept, QString* error = nullptr);
    /// The current row as one object ("{}" when empty), stored fields only.
    QByteArray ToJsonObject() const;
    /// All rows as an array of objects.
    QByteArray ToJsonArray() const;

    QString LastError() const;

    /// Bytes the rows occupy in memory (storage of all columns, including reserve).
    qint64 MemoryUsage() const;

signals:
    void rowsReset();
    void rowChanged(int row); // a stored row or the edit buffer of that row changed
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row); // the row still holds its values
    void rowRemoved(int row);
    void currentRowChanged(int row);
    void stateChanged(lirk::TDataSetState state);
    void readOnlyChanged(bool readOnly);
    void calcFieldsChanged(); // every row's calculated values may differ now

private:
    bool FillWith(
        const std::function<bool(JsonRowReader& reader, std::vector<TFieldColumn>& columns, QString& error)>& read,
        QString* error);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace lirk
