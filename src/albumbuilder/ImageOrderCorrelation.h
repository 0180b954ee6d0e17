#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class QTableWidget;

namespace orvella {

class AlbumMain;
class BuildAlbum;

// "Size Correlations": the lab's album-size to order-size correlations, which the photographer
// removes one by one. Each removal rewrites the lab's correlation file at once; the open album
// (if any) takes over the changed table and the lab's do-not-order list only when the dialog
// closes. GUI thread.
class ImageOrderCorrelation : public QDialog
{
    Q_OBJECT

public:
    // Shows the dialog modally for the builder's open album (or none); returns once it is closed.
    static void open(AlbumMain &builder);

private:
    ImageOrderCorrelation(QWidget *owner, QWidget *messageOwner, BuildAlbum *album);

    void setupListVals();
    void showRows();
    void showInstructions();
    void removeCorrelation();
    void closeCorrelation();
    void reject() override;

    QWidget *m_messageOwner;               // not owned
    BuildAlbum *m_album;                   // not owned; null without an open album
    QMap<QString, QString> m_correlations; // the lab's
    QStringList m_noOrderList;             // the lab's
    QList<QPair<QString, QString>> m_rows; // album size, order size
    bool m_changed = false;
    QTableWidget *m_table = nullptr; // owned by the dialog
};

} // namespace orvella
