#pragma once
// A record set with one field of every type, as the tests of this room use it.
#include "host/data/TRecordSet.h"

#include <memory>

namespace lirk::test {

inline std::unique_ptr<TRecordSet> MakeAllTypes()
{
    auto set = std::make_unique<TRecordSet>();
    set->setObjectName(QStringLiteral("tblTest"));
    set->AddField(QStringLiteral("id"), TFieldType::LargeInt);
    set->AddField(QStringLiteral("n"), TFieldType::Integer);
    set->AddField(QStringLiteral("small"), TFieldType::SmallInt);
    set->AddField(QStringLiteral("code"), TFieldType::String, 5);
    set->AddField(QStringLiteral("memo"), TFieldType::Memo);
    set->AddField(QStringLiteral("qty"), TFieldType::Float);
    set->AddField(QStringLiteral("price"), TFieldType::Currency);
    set->AddField(QStringLiteral("day"), TFieldType::Date);
    set->AddField(QStringLiteral("stamp"), TFieldType::DateTime);
    set->AddField(QStringLiteral("flag"), TFieldType::Boolean);
    set->Open();
    return set;
}

} // namespace lirk::test
