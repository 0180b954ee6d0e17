#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace orvella::test {

// The storefront's side of a web-order import: the customer orders it holds, and the reply lines
// of each order function in the order an import asks for them (every count before its list, the
// orders in id order, the prints of each order's images in image order). A count defaults to the
// length of its list; set one to make the two disagree.
class WebOrderReplies
{
public:
    struct Album
    {
        QString id;
        // Image name "|*|" position, optionally "|*|" and a services text.
        QStringList lines;
        int count = -2; // -2: the number of lines
    };

    struct Image
    {
        QString name;
        // Size "=" quantity, then "=" and each service.
        QStringList sizeLines;
        int count = -2;
    };

    struct StoreOrder
    {
        QString id;
        QList<Image> images;
        QList<Album> albums;
        // Null: no last-name line at all.
        QString lastName = QStringLiteral("Smith");
        int imageCount = -2;
    };

    // Function name -> its reply lines, one entry per request in turn.
    using Queues = QMap<QString, QList<QStringList>>;

    static Queues queues(const QList<StoreOrder> &orders)
    {
        const auto counted = [](int count, qsizetype size) {
            return QStringList{QString::number(count == -2 ? int(size) : count)};
        };
        Queues replies;
        QMap<QString, const StoreOrder *> byId;
        for (const StoreOrder &order : orders) {
            replies["get_num_ordered_images"].append(counted(order.imageCount, order.images.size()));
            QStringList names;
            for (const Image &image : order.images)
                names.append(image.name);
            replies["get_ordered_image_names"].append(names);
            byId.insert(order.id, &order);
        }
        for (const StoreOrder *order : byId) {
            for (const Image &image : order->images) {
                replies["get_num_ordered_sizes"].append(counted(image.count, image.sizeLines.size()));
                replies["get_ordered_image_sizes"].append(image.sizeLines);
            }
        }
        for (const StoreOrder &order : orders) {
            replies["get_num_web_albums"].append(counted(-2, order.albums.size()));
            if (!order.albums.isEmpty()) {
                QStringList ids;
                for (const Album &album : order.albums)
                    ids.append(album.id);
                replies["get_web_album_ids"].append(ids);
            }
            replies["get_order_last_name"].append(order.lastName.isNull() ? QStringList()
                                                                          : QStringList{order.lastName});
            for (const Album &album : order.albums) {
                replies["get_num_web_album_images"].append(counted(album.count, album.lines.size()));
                if (!album.lines.isEmpty() || album.count > 0)
                    replies["get_web_album_images"].append(album.lines);
            }
        }
        return replies;
    }
};

} // namespace orvella::test
