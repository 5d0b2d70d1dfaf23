#pragma once

// The loaded menu's items and images, as the menu screen's load leaves them.

#include "records/localApi.h"

#include <QObject>

#include <optional>
#include <vector>

class MyOrderProvider : public QObject
{
    Q_OBJECT
public:
    static MyOrderProvider &instance();

    std::optional<std::vector<localApi::MenuItem>> menuItems;
    // Stores the images without notifying.
    void setImages(std::vector<localApi::Image> images) { m_images = std::move(images); }
    const std::optional<std::vector<localApi::Image>> &images() const { return m_images; }

    // The image address of a menu item, or "".
    QString getMenuItemImageUrl(qint64 menuItemId) const;
    // The address of an image, or "" (also before the first menu load).
    QString getImageUrl(qint64 imageId) const;

    void reset();

signals:
    void changed();

private:
    MyOrderProvider() = default;
    std::optional<std::vector<localApi::Image>> m_images;
};

// The position of the chosen category in the menu screen's list, kept across loads.
class LeftMenuSelectedProvider : public QObject
{
    Q_OBJECT
public:
    static LeftMenuSelectedProvider &instance();
    int selectedIndex = 0;

signals:
    void changed();

private:
    LeftMenuSelectedProvider() = default;
};
