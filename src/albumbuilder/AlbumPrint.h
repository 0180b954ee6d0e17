#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;

namespace orvella {

class BuildAlbum;

// "Print Album": the print size and what to print (the album layout or its structure), two
// options, and Print or Print Preview, each of which makes its own structure export from the
// choices of that moment. Modal. GUI thread. A print goes on on its own thread after the dialog
// has closed.
class AlbumPrint : public QDialog
{
    Q_OBJECT

public:
    static constexpr int WIDTH = 440;
    static constexpr int HEIGHT = 372;

    // Shows the dialog over the owner and returns when it is closed.
    static void open(BuildAlbum &album, QWidget *owner);

    AlbumPrint(BuildAlbum &album, QWidget *owner);
    ~AlbumPrint() override;

    int getPrintSize() const { return m_printSize; }
    bool isStructure() const { return m_structure; }

private:
    void buildPanel();
    QWidget *buildChoiceRow();
    void setPrintSize(const QString &sizeName);
    void showAlbumLayout();
    void showAlbumStructure();
    void print();
    void preview();
    void closeAlbumPrint();

    BuildAlbum &m_album;
    int m_printSize = 110;
    const QStringList m_sizeNames;
    bool m_whiteMats = false;
    bool m_structure = false;
    bool m_imageNames = false;
    const QString m_layoutDescription;
    const QString m_structureDescription;
    QLabel *m_pictureLabel = nullptr;     // owned by the dialog
    QLabel *m_descriptionLabel = nullptr; // owned by the dialog
};

} // namespace orvella
