#include "FuzzProcess.h"

#include "account/PhotographerBillingPreferences.h"
#include "base/XmlDocumentWriter.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// WebBilling.xml, the index of the orders whose card data was fetched, read as the billing screens
// read it and saved as they save it: what is saved must read back as the same records.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzProcess::home();
    const QString file = PhotographerBillingPreferences::getPreferencesFile();
    (void)fuzz::FuzzProcess::writeInput(QDir(fuzz::FuzzProcess::home()).relativeFilePath(file),
                                        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    PhotographerBillingPreferences billing;
    for (const PhotographerCCOrderInfo &info : billing.getOrderInfos()) {
        (void)billing.getExistingOrderInfo(info.getOrderId());
        (void)info.getHasValidCyphertextFile();
    }
    const QByteArray read = XmlDocumentWriter::toBytes(*billing.toXml());
    if (!billing.savePreferences())
        fuzz::FuzzProcess::fail(QStringLiteral("the billing records could not be saved"));
    billing.reloadPreferences();
    if (XmlDocumentWriter::toBytes(*billing.toXml()) != read)
        fuzz::FuzzProcess::fail(QStringLiteral("saved billing records that read back otherwise"));
    fuzz::FuzzProcess::settle();
    return 0;
}
