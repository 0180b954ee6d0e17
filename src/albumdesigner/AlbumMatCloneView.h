#pragma once

#include <QWidget>

#include <memory>

namespace orvella {

class AlbumMat;
class FullScreenClone;

// One large page of the full-screen views: a widget of the mat's size that the mat paints itself
// into. The mat is a page clone or a cover made for the view; the view shares it with whoever
// made it and releases its pictures on dispose. GUI thread.
class AlbumMatCloneView : public QWidget
{
public:
    // A cover, or any other mat without a clone's behaviour.
    explicit AlbumMatCloneView(std::shared_ptr<AlbumMat> mat, QWidget *parent = nullptr);
    // A page clone.
    explicit AlbumMatCloneView(std::shared_ptr<FullScreenClone> clone, QWidget *parent = nullptr);
    ~AlbumMatCloneView() override;

    AlbumMat &getMat() const { return *m_mat; }
    // Null for a cover.
    FullScreenClone *getClone() const { return m_clone.get(); }
    // Releases the clone's cached pictures.
    void dispose();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<FullScreenClone> m_clone;
    std::shared_ptr<AlbumMat> m_mat;
};

} // namespace orvella
