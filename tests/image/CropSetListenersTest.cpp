#include "image/CropSet.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvella {
namespace {

// Notes each telling under its own name and then does what the case asks of it.
class NotingListener : public CropSet::CropSetSavedNotify
{
public:
    NotingListener(QString name, QStringList &told)
        : m_name(std::move(name))
        , m_told(told)
    {}

    void cropSetSaved(const QString &imageId, CropSet &crop) override
    {
        m_told << m_name + QLatin1Char(':') + imageId;
        if (onTold)
            onTold(crop);
    }

    std::function<void(CropSet &)> onTold;

private:
    QString m_name;
    QStringList &m_told;
};

CropSet crop()
{
    return CropSet(
        std::make_shared<QRectF>(0, 0, 1, 1), CropSet::CROP_HORIZONTAL, CropSet::PARENT_EDIT_ORDER);
}

TEST(CropSetListenersTest, ListenersAreToldInRegistrationOrderAndARemovedOneNoMore)
{
    QStringList told;
    NotingListener first(QStringLiteral("first"), told);
    NotingListener second(QStringLiteral("second"), told);
    CropSet mask = crop();
    mask.addListener(&second);
    mask.addListener(&first);

    mask.cropSetSaved(QStringLiteral("41"));
    mask.removeListener(&second);
    mask.cropSetSaved(QStringLiteral("42"));

    EXPECT_EQ(
        told,
        QStringList({QStringLiteral("second:41"), QStringLiteral("first:41"), QStringLiteral("first:42")}));
}

// A listener that leaves, or brings another, while it is told neither cuts the telling short nor
// has the newcomer told before the next save.
TEST(CropSetListenersTest, AListenerMayRemoveItselfOrAddAnotherWhileItIsTold)
{
    QStringList told;
    NotingListener leaving(QStringLiteral("leaving"), told);
    NotingListener staying(QStringLiteral("staying"), told);
    NotingListener newcomer(QStringLiteral("newcomer"), told);
    CropSet mask = crop();
    leaving.onTold = [&](CropSet &saved) {
        saved.removeListener(&leaving);
        saved.addListener(&newcomer);
    };
    mask.addListener(&leaving);
    mask.addListener(&staying);

    mask.cropSetSaved(QStringLiteral("7"));
    leaving.onTold = nullptr;
    mask.cropSetSaved(QStringLiteral("8"));

    EXPECT_EQ(told,
              QStringList({QStringLiteral("leaving:7"),
                           QStringLiteral("staying:7"),
                           QStringLiteral("staying:8"),
                           QStringLiteral("newcomer:8")}));
}

} // namespace
} // namespace orvella
