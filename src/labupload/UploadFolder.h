#pragma once

class QString;

namespace orvella {

// The folder an upload's order files were built in, directly below Uploads, which goes once the
// upload has ended. A file handed over from elsewhere keeps its folder.
class UploadFolder
{
public:
    // Deletes the folder with everything in it when it is an upload folder directly in Uploads;
    // any other folder is kept (logged). No link is followed.
    static void deleteUploadFolder(const QString &folder);
};

} // namespace orvella
