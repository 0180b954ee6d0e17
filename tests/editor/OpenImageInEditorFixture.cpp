/*
 * Sets up a shell script as the external image editor, which writes down how many arguments it got
 * and then each one.
 */
#include "editor/OpenImageInEditorFixture.h"

#include "base/settings/ImagePreferences.h"

namespace orvella::test {

QString OpenImageInEditorFixture::installStubEditor()
{
    // The list is written under a temporary name and renamed when complete, so a waiting test
    // can't read half of it.
    const QString stub = writeFile(QStringLiteral("bin/stub-editor"),
                                   "#!/bin/sh\n"
                                   "out=\"$(dirname \"$0\")/arguments\"\n"
                                   "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
                                   "for argument in \"$@\"; do printf '%s\\n' \"$argument\" >> \"$out.tmp\"; done\n"
                                   "mv \"$out.tmp\" \"$out\"\n");
    QFile::setPermissions(stub, QFile::permissions(stub) | QFileDevice::ExeOwner);
    ImagePreferences::setExternalEditorPath(stub);
    return stub;
}

} // namespace orvella::test
