#pragma once

#include <QDialog>

#include <functional>

namespace orvella {

// The "Web Update" dialog that offers an update: its title line (urgent or not), the description,
// the download size, "Cancel" and "Update". 400 by 450 pixels, not resizable, a little right of the
// screen's centre. GUI thread.
class WebUpdateOffer : public QDialog
{
    Q_OBJECT
public:
    // urgency, description and sizeText as the checker found them (null when none). onUpdate runs
    // after the dialog has closed for "Update".
    WebUpdateOffer(QWidget *owner,
                   const QString &urgency,
                   const QString &description,
                   const QString &sizeText,
                   std::function<void()> onUpdate);

    static QString titleText(const QString &urgency);
};

} // namespace orvella
