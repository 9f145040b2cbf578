#include "host/data/TRecordSet.h"

#include <deque>

// Placeholder bodies: the API is fixed, the storage follows.
namespace lirk {

struct TRecordSet::Private
{
    std::deque<TFieldDef> fields;
    TDataSetState state = TDataSetState::Inactive;
    bool readOnly = false;
    bool checkRequired = true;
    int disabled = 0;
    QString lastError;
};

TRecordSet::TRecordSet(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {}
TRecordSet::~TRecordSet() = default;

TFieldDef& TRecordSet::AddField(const QString& name, TFieldType type, int size, bool required)
{
    return d->fields.emplace_back(name, type, size, required, false);
}
TFieldDef& TRecordSet::AddCalcField(const QString& name, TFieldType type, int size)
{
    return d->fields.emplace_back(name, type, size, false, true);
}
int TRecordSet::FieldCount() const { return static_cast<int>(d->fields.size()); }
int TRecordSet::FieldIndex(QStringView name) const
{
    for (int i = 0; i < FieldCount(); ++i)
        if (QStringView(d->fields[i].Name()).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
const TFieldDef& TRecordSet::Field(int index) const { return d->fields.at(index); }
const TFieldDef* TRecordSet::FindField(QStringView name) const
{
    const int i = FieldIndex(name);
    return i < 0 ? nullptr : &d->fields[i];
}
void TRecordSet::Open() { d->state = TDataSetState::Browse; }
void TRecordSet::Close() { d->state = TDataSetState::Inactive; }
bool TRecordSet::Active() const { return d->state != TDataSetState::Inactive; }
TDataSetState TRecordSet::State() const { return d->state; }
int TRecordSet::RecordCount() const { return 0; }
int TRecordSet::RecNo() const { return -1; }
bool TRecordSet::SetRecNo(int) { return false; }
void TRecordSet::First() {}
void TRecordSet::Last() {}
void TRecordSet::Next() {}
void TRecordSet::Prior() {}
bool TRecordSet::Eof() const { return true; }
bool TRecordSet::Bof() const { return true; }
bool TRecordSet::IsEmpty() const { return true; }
bool TRecordSet::Append() { return false; }
bool TRecordSet::Edit() { return false; }
bool TRecordSet::Post() { return false; }
void TRecordSet::Cancel() {}
bool TRecordSet::Delete() { return false; }
void TRecordSet::EmptyDataSet() {}
QVariant TRecordSet::Value(QStringView) const { return {}; }
bool TRecordSet::IsNull(QStringView) const { return true; }
bool TRecordSet::SetValue(QStringView, const QVariant&) { return false; }
bool TRecordSet::SetNull(QStringView) { return false; }
qint64 TRecordSet::AsLargeInt(QStringView) const { return 0; }
int TRecordSet::AsInteger(QStringView) const { return 0; }
double TRecordSet::AsFloat(QStringView) const { return 0; }
QString TRecordSet::AsString(QStringView) const { return {}; }
QDate TRecordSet::AsDate(QStringView) const { return {}; }
QDateTime TRecordSet::AsDateTime(QStringView) const { return {}; }
bool TRecordSet::AsBoolean(QStringView) const { return false; }
core::Currency TRecordSet::AsCurrency(QStringView) const { return {}; }
bool TRecordSet::SetCurrency(QStringView, core::Currency) { return false; }
QVariant TRecordSet::ValueAt(int, int) const { return {}; }
bool TRecordSet::IsNullAt(int, int) const { return true; }
bool TRecordSet::Locate(QStringView, const QVariant&) { return false; }
double TRecordSet::Sum(QStringView) const { return 0; }
std::optional<core::Currency> TRecordSet::SumCurrency(QStringView) const { return core::Currency(); }
void TRecordSet::SetReadOnly(bool readOnly) { d->readOnly = readOnly; }
bool TRecordSet::ReadOnly() const { return d->readOnly; }
void TRecordSet::SetCheckRequired(bool check) { d->checkRequired = check; }
bool TRecordSet::CheckRequired() const { return d->checkRequired; }
void TRecordSet::DisableControls() { ++d->disabled; }
void TRecordSet::EnableControls()
{
    if (d->disabled > 0 && --d->disabled == 0)
        emit rowsReset();
}
bool TRecordSet::ControlsDisabled() const { return d->disabled > 0; }
bool TRecordSet::FillFromJson(QByteArrayView, QString*) { return false; }
QByteArray TRecordSet::ToJsonObject() const { return "{}"; }
QByteArray TRecordSet::ToJsonArray() const { return "[]"; }
QString TRecordSet::LastError() const { return d->lastError; }
qint64 TRecordSet::MemoryUsage() const { return 0; }

} // namespace lirk
