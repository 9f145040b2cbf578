/*
 * Builds an in-memory one-row table for the company header, fills it from the backend and hands it
 * to reports through a named data set. The table is opened empty by the constructor, so the data
 * set exists whether or not LoadHeader() has run or succeeded.
 */
#include "host/reportshell/TLirkDm.h"

#include "host/data/TRecordSet.h"
#include "host/reportshell/TReportDataSet.h"
#include "host/rest/Datautilsu.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLirkDm, "lirk.report.header", QtInfoMsg)

namespace lirk {

TLirkDm::TLirkDm(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("LirkDm"));
    tblHeader = new TRecordSet(this);
    tblHeader->setObjectName(QStringLiteral("tblHeader"));
    tblHeader->SetCheckRequired(false);
    tblHeader->AddField(QStringLiteral("company_name"), TFieldType::String, 150);
    tblHeader->AddField(QStringLiteral("company_addr"), TFieldType::Memo);
    tblHeader->AddField(QStringLiteral("cust_logo"), TFieldType::Memo);
    tblHeader->Open();
    fdsHeader = new TReportDataSet(QStringLiteral("fdsHeader"), tblHeader, this);
}

TLirkDm::~TLirkDm() = default;

bool TLirkDm::LoadHeader()
{
    const bool loaded = RestGet(
        QString::fromLatin1(kHeaderPath), tblHeader, nullptr, nullptr, nullptr, nullptr,
        [](const TRestError& error) { qCWarning(lcLirkDm) << "company header not read:" << error.Message(); }, false,
        false);
    // Drops rows of an earlier load too, so a failed reload does not leave an old header to print.
    if (!loaded)
        tblHeader->EmptyDataSet();
    return loaded;
}

QImage TLirkDm::CompanyLogo() const
{
    if (tblHeader->IsEmpty())
        return {};
    // Text that does not decode to a known image format gives a null image here.
    return QImage::fromData(QByteArray::fromBase64(tblHeader->AsString(u"cust_logo").toLatin1()));
}

TLirkDm& LirkDm()
{
    // Owned by the application object, so it goes before Qt does.
    static QPointer<TLirkDm> module;
    // The QPointer turns null when the application object deletes the module, so no dangling
    // pointer is returned.
    if (!module)
        module = new TLirkDm(QCoreApplication::instance());
    return *module;
}

} // namespace lirk
