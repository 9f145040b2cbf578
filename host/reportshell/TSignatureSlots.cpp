/*
 * Turns the authorization rows of a note into one flat record with numbered fields per slot.
 * DeclareFields sets up the columns, SlotsOf ranks the rows and gives them slots, and Fill copies
 * the placed rows into a newly appended record. DeclareFields and Fill both build field names
 * through SlotField, so their base names must stay the same.
 */
#include "host/reportshell/TSignatureSlots.h"

#include "host/data/TRecordSet.h"

#include <algorithm>
#include <numeric>

namespace lirk::TSignatureSlots {
namespace {

QString SlotField(const char* base, int slot)
{
    return QLatin1String(base) + QString::number(slot);
}

// A column the set lacks gives an invalid QVariant, so it reads as an empty cell instead of
// failing the fill.
QVariant Cell(const TRecordSet& set, int row, QStringView field)
{
    const int index = set.FieldIndex(field);
    return index < 0 ? QVariant() : set.ValueAt(row, index);
}

QString Text(const TRecordSet& set, int row, QStringView field)
{
    const QVariant value = Cell(set, row, field);
    return value.isNull() ? QString() : value.toString();
}

} // namespace

void DeclareFields(TRecordSet& signSet)
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        signSet.AddField(SlotField("auth_type_name", slot), TFieldType::String, 50);
        signSet.AddField(SlotField("user_fullname", slot), TFieldType::String, 150);
        signSet.AddField(SlotField("job_pos_name", slot), TFieldType::String, 150);
        signSet.AddField(SlotField("auth_url", slot), TFieldType::String, 255);
    }
    for (int slot = 1; slot <= kSlotCount; ++slot)
        signSet.AddField(SlotField("auth_date", slot), TFieldType::DateTime);
}

// Sorts row indexes, not rows: step numbers 30, 10, 20, 40 give the order 1, 2, 0, 3 and so the
// slots 3, 1, 2, 4. Without a seq_no column the rows keep the set's order.
QList<int> SlotsOf(const TRecordSet& authSet)
{
    const int rows = authSet.RecordCount();
    QList<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    const int seqIndex = authSet.FieldIndex(u"seq_no");
    if (seqIndex >= 0)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return authSet.ValueAt(a, seqIndex).toLongLong() < authSet.ValueAt(b, seqIndex).toLongLong();
        });

    QList<int> slotOfRow(rows, 0);
    if (rows == 0)
        return slotOfRow;
    slotOfRow[order.first()] = 1;
    // With one row, first and last are the same, and slot 4 would overwrite its slot 1.
    if (rows >= 2)
        slotOfRow[order.last()] = 4;
    const int middleSlots[] = { 2, 3, 5 };
    // Of seven rows, i = 1..3 get slots 2, 3 and 5; i = 4 and 5 stay at 0, which Fill skips.
    for (int i = 1; i + 1 < rows && i - 1 < int(std::size(middleSlots)); ++i)
        slotOfRow[order[i]] = middleSlots[i - 1];
    return slotOfRow;
}

bool Fill(const TRecordSet& authSet, TRecordSet& signSet)
{
    if (!signSet.Active())
        signSet.Open();
    signSet.EmptyDataSet();
    if (!signSet.Append())
        return false;
    const QList<int> slotOfRow = SlotsOf(authSet);
    for (int row = 0; row < slotOfRow.size(); ++row) {
        const int slot = slotOfRow[row];
        if (slot == 0)
            continue;
        QString signer = Text(authSet, row, u"auth_by_name");
        if (signer.isEmpty())
            signer = Text(authSet, row, u"emp_name");
        const std::pair<QString, QVariant> cells[] = {
            { SlotField("auth_type_name", slot), Text(authSet, row, u"auth_type_name") },
            { SlotField("user_fullname", slot), signer },
            { SlotField("job_pos_name", slot), Text(authSet, row, u"job_pos_name") },
            { SlotField("auth_date", slot), Cell(authSet, row, u"auth_date") },
        };
        for (const auto& [field, value] : cells) {
            // A signature set may declare fewer fields than DeclareFields does; values without a
            // field are dropped.
            const TFieldDef* def = signSet.FindField(field);
            if (!def)
                continue;
            QVariant stored = value;
            if (value.typeId() == QMetaType::QString) {
                // A print shows what fits; a longer name must not stop the whole print.
                const QString text = value.toString();
                // Empty text is stored as null, and a size of 0 means the text is not cut.
                stored = text.isEmpty() ? QVariant() : QVariant(def->Size() > 0 ? text.left(def->Size()) : text);
            }
            if (!signSet.SetValue(field, stored)) {
                signSet.Cancel();
                return false;
            }
        }
    }
    return signSet.Post();
}

} // namespace lirk::TSignatureSlots
