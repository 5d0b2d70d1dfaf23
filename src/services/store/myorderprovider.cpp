/*
 * Resolves picture addresses by linear search over the loaded lists, a menu item going through its
 * imageID to the image list.
 */
#include "myorderprovider.h"

MyOrderProvider &MyOrderProvider::instance()
{
    static MyOrderProvider provider;
    return provider;
}

// Emits no changed(), and the selected category index stays as it is.
void MyOrderProvider::reset()
{
    menuItems.reset();
    m_images.reset();
}

QString MyOrderProvider::getMenuItemImageUrl(qint64 menuItemId) const
{
    if (!menuItems)
        return QString();
    for (const localApi::MenuItem &item : *menuItems) {
        // The first matching id ends the search, even when that item has no image.
        if (item.id == menuItemId)
            return item.imageID ? getImageUrl(*item.imageID) : QString();
    }
    return QString();
}

QString MyOrderProvider::getImageUrl(qint64 imageId) const
{
    if (!m_images)
        return QString();
    for (const localApi::Image &image : *m_images) {
        // A matching image without an address also gives "".
        if (image.id == imageId)
            return image.imageUrl.value_or(QString());
    }
    return QString();
}

LeftMenuSelectedProvider &LeftMenuSelectedProvider::instance()
{
    static LeftMenuSelectedProvider provider;
    return provider;
}
