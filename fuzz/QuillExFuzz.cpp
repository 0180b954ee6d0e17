#include "FuzzProcess.h"

#include "base/XmlDocumentWriter.h"
#include "order/QuillEx.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// QuillExPreferences.xml beside Preferences.xml, read as the order builder reads it for the
// install folder and the products of the print sizes, then saved as the Preferences page saves
// it: what the program saves must read back as the same settings.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzProcess::home();
    const QString file = QuillEx::getQuillExPreferencesFile();
    (void)fuzz::FuzzProcess::writeInput(
        QDir(fuzz::FuzzProcess::home()).relativeFilePath(file),
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    QuillEx::reloadAllPreferences();
    (void)QuillEx::getQuillExPath();
    (void)QuillEx::getQuillExID(QStringLiteral("4x6"));
    const QByteArray read = XmlDocumentWriter::toBytes(*QuillEx::toXml());
    if (!QuillEx::saveQuillExPreferences())
        fuzz::FuzzProcess::fail(QStringLiteral("the Quill Ex settings could not be saved"));
    QuillEx::reloadAllPreferences();
    if (XmlDocumentWriter::toBytes(*QuillEx::toXml()) != read)
        fuzz::FuzzProcess::fail(QStringLiteral("saved Quill Ex settings that read back otherwise"));
    fuzz::FuzzProcess::settle();
    return 0;
}
