/*
 * Reads the input as a template group against a fixed library, checks each member of the resulting
 * group against that library, and saves the group. The library is built on the first input and
 * shared by later ones, while the group file is rewritten every time. Input that does not read as
 * a group is accepted without further checks.
 */
#include "FuzzProcess.h"

#include "base/settings/DataHome.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/TemplateGroup.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A file of the library's "Groups" folder read against a library of two templates, then written
// back: its members are only templates the library holds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The static pointer is set once and the object is never deleted, so later inputs are checked
    // against the same library object.
    static const AllTemplatesGroup *all = [] {
        for (const char *folder : {"1700000000001", "1700000000002"}) {
            const QString path = QDir(DataHome::getDigitalTemplateDir()).filePath(QString::fromLatin1(folder));
            fuzz::FuzzProcess::writeInput(QDir(fuzz::FuzzProcess::home()).relativeFilePath(path + QStringLiteral("/template.xml")),
                                          "<DigitalTemplate/>");
            fuzz::FuzzProcess::writeInput(QDir(fuzz::FuzzProcess::home()).relativeFilePath(path + QStringLiteral("/description.txt")),
                                          "Fuzz\n1.25\n2\n\n");
        }
        // Constructed only after both template folders have been written, so their files are on
        // disk when the constructor runs.
        return new AllTemplatesGroup(QString());
    }();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString file = fuzz::FuzzProcess::writeInput(QStringLiteral("Orvella/Digital Templates/Groups/1.xml"), bytes);
    const IoResult<std::shared_ptr<TemplateGroup>> group = TemplateGroup::read(file, *all);
    if (group) {
        for (const std::shared_ptr<DigitalTemplateThumb> &member : group.value()->getGroupList()) {
            // This compares shared pointers, not contents: a separate thumb object with the same
            // folder name would fail, while the same member listed twice passes.
            if (all->getDigitalTemplateThumb(member->getFolderName()) != member)
                fuzz::FuzzProcess::fail(QStringLiteral("a member the library does not hold"));
        }
        (void)group.value()->save();
    }
    fuzz::FuzzProcess::settle();
    return 0;
}
