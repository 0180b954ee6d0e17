#pragma once

#include <QString>
#include <QStringList>

namespace orvella {

// How a caller of the "Locate Image" dialog words the question asked when the photographer
// cancels, and which of its options means "go on locating this image". Plain text only, so the
// project can give its own wording without knowing the dialog.
class LocateCancelDialogText
{
public:
    virtual ~LocateCancelDialogText() = default;
    virtual int getContinueIndex() const = 0;
    virtual int getInitialIndex() const = 0;
    virtual QString getMessage() const = 0;
    virtual QStringList getOptions() const = 0;
    virtual QString getTitle() const = 0;
};

} // namespace orvella
