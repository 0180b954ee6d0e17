#pragma once

#include <QTextBrowser>

namespace orvella {

// The read-only view of one of the maker's information pages: it shows the HTML it is given and
// fetches nothing itself, neither pictures nor style sheets nor the pages its links name, so a
// page from the network reads no local file and sends no request. GUI thread only.
class InformationPageView : public QTextBrowser
{
public:
    explicit InformationPageView(QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;
};

} // namespace orvella
