#pragma once

#include "album/AlbumCompany.h"

#include <QDialog>
#include <QMap>
#include <QString>

#include <memory>

class QLabel;
class QScrollArea;

namespace orvella {

class AlbumDefaultMatsPane;
class AlbumMain;
class AlbumMatDefaultMats;
class BuildAlbum;
class OvComboBox;

// "Choose Default Mats": for the album's size, the mat each number of openings starts with on a
// new side. The left column picks the number and previews the choice; the right pane shows the
// size's mats of that number as tiles. Nothing is written before "Save and Close"; "Cancel" and
// the close box leave the photographer's file as it was. GUI thread.
class AlbumDefaultMats : public QDialog
{
    Q_OBJECT

public:
    static constexpr int WIDTH = 620;
    static constexpr int HEIGHT = 540;
    static constexpr int TILE = 75;
    static constexpr int PANORAMA_TILE_WIDTH = 2 * TILE + 5;
    static constexpr int PREVIEW = 200;
    static constexpr int PANE_WIDTH = 350;

    // Shows the dialog modally over the album builder's dialog owner; returns once it is closed.
    static void open(AlbumMain &builder, BuildAlbum &album);

    AlbumDefaultMats(QWidget *owner, BuildAlbum &album);
    ~AlbumDefaultMats() override;

    // Shows the mats for that number of openings, with its stored default chosen; nothing when
    // they are shown already.
    void swapMats(int numImages);
    // Fills the mat pane with one tile per mat of the size with that number of openings.
    void addMats(int numImages);
    // The tile becomes the default for the number whose mats are shown.
    void showSelectedMat(AlbumMatDefaultMats &tile);
    // Writes the choice to the album size's default-mats file, hands it to the album and closes.
    void saveSelection();
    void cancelSelection();

    // The attribute of the size's mat named by key or by its catalogue ID; null when unknown.
    QString getMatAttribute(const QString &matId, const QString &name) const;
    // Number of openings to the chosen mat id.
    const QMap<int, QString> &getDefaults() const { return m_defaults; }
    int getCurrentNumber() const { return m_currentNumber; }
    AlbumDefaultMatsPane *getMatPane() const { return m_matPane; }
    AlbumDefaultMatsPane *getPreview() const { return m_preview; }

private:
    void buildDisplay();
    QWidget *buildControlPane();
    // The selector, label, prompt and preview show the current number and selection again.
    void updateControlPane();
    bool isPanorama(const QString &matId) const;
    std::unique_ptr<AlbumMatDefaultMats>
    makeTile(const QString &matId, QSize size, bool clickable, QSize panoramaScale);

    BuildAlbum &m_album;
    const AlbumCompany &m_catalogue;
    QString m_sizeId;
    AlbumCompany::Table m_sizeMats; // the size's mats, in the catalogue's order of keys
    QMap<int, QString> m_defaults;
    int m_currentNumber = 2;                   // never 1 before the first display, so that it is not skipped
    AlbumMatDefaultMats *m_selected = nullptr; // a tile of the pane or the stored default
    std::unique_ptr<AlbumMatDefaultMats> m_stored; // the stored default of the shown number

    OvComboBox *m_selector = nullptr;
    QLabel *m_matIdLabel = nullptr;
    QLabel *m_prompt = nullptr;
    AlbumDefaultMatsPane *m_preview = nullptr;
    AlbumDefaultMatsPane *m_matPane = nullptr;
    QScrollArea *m_scroll = nullptr;
};

} // namespace orvella
