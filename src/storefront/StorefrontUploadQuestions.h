#pragma once

#include "base/Question.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace orvella {

// The questions and warnings of an event's image upload, the same from the event editor
// (ManageImages) and from the upload itself (UploadStorefrontImages). The parent may be null.
class StorefrontUploadQuestions
{
public:
    // A warning with these buttons, the default on initialButton (-1: the first).
    static Question warning(QWidget *parent,
                            const QString &title,
                            const QString &text,
                            const QStringList &buttonTexts,
                            int initialButton);
    // "Stop Image Upload?", Yes (0) or No (1).
    static Question stopImageUpload(QWidget *parent, int initialButton);
    // "Remove Empty Groups?", Cancel (0) or Continue (1).
    static Question removeEmptyGroups(QWidget *parent);
    // Shows "Too many images" later and answers true when count is over the event's limit.
    static bool warnOfTooManyImages(QWidget *parent, qint64 count, qint64 limit);
    // The note that the event server already holds the groups and only images are left to send.
    static QString uploadedNote();
};

} // namespace orvella
