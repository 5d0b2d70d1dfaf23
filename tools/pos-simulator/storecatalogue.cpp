#include "storecatalogue.h"

#include "simhttp.h"

#include <QFile>

namespace possim {

namespace {

constexpr qint64 kEnglish = 1;

QString linkKey(qint64 menuId, qint64 itemId)
{
    return QString::number(menuId) + QLatin1Char(':') + QString::number(itemId);
}

// The English name of a name list, else its first name.
template<class Names, class Get>
QString englishName(const Names &names, Get get)
{
    QString first;
    for (const auto &n : names) {
        const QString text = get(n).value_or(QString());
        if (n.languageID == kEnglish && !text.isEmpty())
            return text;
        if (first.isEmpty())
            first = text;
    }
    return first;
}

QString authorityEnd(const QString &address, qsizetype from)
{
    qsizetype i = from;
    while (i < address.size() && address[i] != QLatin1Char('/') && address[i] != QLatin1Char('\\'))
        ++i;
    return address.left(i);
}

bool isLocalHost(QString host)
{
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0)
        host = host.left(colon);
    return host.startsWith(QLatin1String("127.")) || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

// Rewrites a picture address of this machine's picture server onto base; other texts unchanged.
QString movePicture(const QString &address, const QString &base)
{
    if (picturePath(address).isEmpty())
        return address;
    if (address.startsWith(QLatin1Char('/')) || address.startsWith(QLatin1Char('\\')))
        return base + address;
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
        if (!address.startsWith(scheme, Qt::CaseInsensitive))
            continue;
        const QString authority = authorityEnd(address, scheme.size());
        if (!isLocalHost(authority.mid(scheme.size())))
            return address;
        return base + address.mid(authority.size());
    }
    return address;
}

void movePictures(rec::Json &json, const QString &base)
{
    if (json.is_array()) {
        for (rec::Json &element : json)
            movePictures(element, base);
        return;
    }
    if (!json.is_object())
        return;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it->is_string() && (it.key() == "imageUrl" || it.key() == "url")) {
            const QString moved = movePicture(QString::fromStdString(it->get<std::string>()), base);
            *it = moved.toStdString();
        } else if (it->is_structured()) {
            movePictures(*it, base);
        }
    }
}

} // namespace

QString picturePath(const QString &address)
{
    QString rest = address;
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
        if (rest.startsWith(scheme, Qt::CaseInsensitive)) {
            rest = rest.mid(authorityEnd(rest, scheme.size()).size());
            break;
        }
    }
    const QString path = normalisePath(rest.toUtf8());
    return path.startsWith(QLatin1String("/images/")) ? path : QString();
}

std::optional<QString> StoreCatalogue::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the store data %1: %2").arg(path, file.errorString());
    rec::Json json;
    if (!rec::tryParse(file.readAll().toStdString(), json))
        return QStringLiteral("the store data %1 is not JSON").arg(path);
    if (auto error = loadJson(json))
        return QStringLiteral("the store data %1 does not read: %2").arg(path, *error);
    return std::nullopt;
}

std::optional<QString> StoreCatalogue::loadJson(const rec::Json &json)
{
    try {
        m_data = localApi::InitData::fromJson(json);
    } catch (const rec::ReadError &e) {
        return QString::fromUtf8(e.what());
    }
    m_json = json;
    index();
    return std::nullopt;
}

rec::Json StoreCatalogue::servedJson(const QString &pictureBase) const
{
    rec::Json json = m_json;
    movePictures(json, pictureBase);
    return json;
}

void StoreCatalogue::index()
{
    m_items.clear();
    m_links.clear();
    m_menus.clear();
    m_categories.clear();
    m_modifierGroups.clear();
    m_modifierItems.clear();
    m_variantGroups.clear();
    m_variants.clear();
    m_taxes.clear();
    m_pictures.clear();

    const auto addItem = [this](const localApi::MenuItem &item) {
        if (item.id && !m_items.contains(*item.id))
            m_items.insert(*item.id, &item);
    };
    const auto addCategory = [&](const localApi::MenuCategory &category) {
        if (category.id && !m_categories.contains(*category.id))
            m_categories.insert(*category.id, &category);
        for (const auto &item : category.menuItems)
            addItem(item);
    };
    const auto addLink = [&](const localApi::MapperMenuMenuItem &link, std::optional<qint64> menuId) {
        const auto menu = link.menuID ? link.menuID : menuId;
        if (menu && link.menuItemID && !m_links.contains(linkKey(*menu, *link.menuItemID)))
            m_links.insert(linkKey(*menu, *link.menuItemID), &link);
        if (link.menuItem)
            addItem(*link.menuItem);
    };

    // The top-level lists first: their records are the complete ones.
    for (const auto &item : m_data.menuItems)
        addItem(item);
    for (const auto &category : m_data.menuCategories)
        addCategory(category);
    for (const auto &menu : m_data.menus) {
        if (menu.id)
            m_menus.insert(*menu.id, &menu);
        for (const auto &link : menu.menuItems)
            addLink(link, menu.id);
        for (const auto &categoryLink : menu.menuCategories) {
            if (categoryLink.menuCategory)
                addCategory(*categoryLink.menuCategory);
            for (const auto &link : categoryLink.items)
                addLink(link, menu.id);
        }
    }

    const auto addGroup = [this](const localApi::ModifierGroup &group) {
        if (!group.id || m_modifierGroups.contains(*group.id))
            return;
        m_modifierGroups.insert(*group.id, &group);
        for (const auto &modifier : group.modifierItems) {
            if (modifier.id && !m_modifierItems.contains(*modifier.id))
                m_modifierItems.insert(*modifier.id, {&modifier, &group});
        }
    };
    const auto addVariantGroup = [this](const localApi::VariantGroup &group) {
        if (!group.id || m_variantGroups.contains(*group.id))
            return;
        m_variantGroups.insert(*group.id, &group);
        for (const auto &variant : group.variantList) {
            if (variant.id && !m_variants.contains(*variant.id))
                m_variants.insert(*variant.id, &variant);
        }
    };
    for (const auto &group : m_data.modificationGroups)
        addGroup(group);
    for (const auto &group : m_data.variantGroups)
        addVariantGroup(group);
    for (const localApi::MenuItem *item : std::as_const(m_items)) {
        for (const auto &link : item->modifierGroups) {
            if (link.modifierGroup)
                addGroup(*link.modifierGroup);
        }
        for (const auto &link : item->variantGroups) {
            if (link.variantGroup)
                addVariantGroup(*link.variantGroup);
        }
    }
    for (const auto &tax : m_data.taxes) {
        if (tax.id)
            m_taxes.insert(*tax.id, &tax);
    }

    // Pictures: what each address shows and how large it is drawn.
    QHash<qint64, QString> imagePaths;
    const auto addImage = [&](const localApi::Image &image) {
        const QString path = picturePath(image.imageUrl.value_or(QString()));
        if (image.id && !path.isEmpty())
            imagePaths.insert(*image.id, path);
        return path;
    };
    for (const auto &image : m_data.images)
        addImage(image);
    const auto name = [&](const QString &path, const QString &title, int w, int h) {
        if (!path.isEmpty() && !title.isEmpty() && !m_pictures.contains(path))
            m_pictures.insert(path, Picture{title, w, h});
    };
    const auto byId = [&](std::optional<qint64> id) { return id ? imagePaths.value(*id) : QString(); };
    for (const localApi::MenuItem *item : std::as_const(m_items)) {
        const QString title = nameOf(*item);
        if (item->image)
            name(addImage(*item->image), title, 480, 360);
        name(byId(item->imageID), title, 480, 360);
    }
    for (const auto &pair : std::as_const(m_modifierItems)) {
        const localApi::ModifierItem *modifier = pair.first;
        if (modifier->image)
            name(addImage(*modifier->image), nameOf(*modifier), 240, 180);
        name(byId(modifier->imageID), nameOf(*modifier), 240, 180);
    }
    if (m_data.company)
        name(byId(m_data.company->imageID), m_data.company->companyName.value_or(QString()), 480, 240);
    if (m_data.selfOrderSetting) {
        name(byId(m_data.selfOrderSetting->imageID), companyName(), 480, 240);
        for (const auto &ad : m_data.selfOrderSetting->kioskADImagesList) {
            const QString title = ad.name.value_or(QStringLiteral("Advertisement"));
            const QString path = picturePath(ad.url.value_or(QString()));
            // Slides fill the portrait attract screen; banners run across the top or bottom.
            if (ad.type == 1)
                name(path, title, 1080, 1920);
            else if (ad.type == 2)
                name(path, title, 1080, 360);
            else
                name(path, title, 800, 450);
        }
    }
    for (const auto &branch : m_data.branches) {
        for (const auto &ad : branch.adImages) {
            const QString path = ad.image ? addImage(*ad.image) : byId(ad.imageId);
            name(path, branch.name.value_or(QString()), 800, 450);
        }
    }
}

const localApi::MenuItem *StoreCatalogue::item(qint64 id) const
{
    return m_items.value(id);
}

const localApi::MapperMenuMenuItem *StoreCatalogue::menuLink(qint64 menuId, qint64 itemId) const
{
    return m_links.value(linkKey(menuId, itemId));
}

const localApi::Menu *StoreCatalogue::menu(qint64 id) const
{
    return m_menus.value(id);
}

const localApi::MenuCategory *StoreCatalogue::category(qint64 id) const
{
    return m_categories.value(id);
}

const localApi::ModifierGroup *StoreCatalogue::modifierGroup(qint64 id) const
{
    return m_modifierGroups.value(id);
}

std::pair<const localApi::ModifierItem *, const localApi::ModifierGroup *> StoreCatalogue::modifierItem(qint64 id) const
{
    return m_modifierItems.value(id, {nullptr, nullptr});
}

const localApi::Variant *StoreCatalogue::variant(qint64 id) const
{
    return m_variants.value(id);
}

QList<const localApi::ModifierGroup *> StoreCatalogue::modifierGroupsOf(const localApi::MenuItem &item) const
{
    QList<const localApi::ModifierGroup *> groups;
    for (const auto &link : item.modifierGroups) {
        const auto id = link.modifierGroupID ? link.modifierGroupID
                                             : (link.modifierGroup ? link.modifierGroup->id : std::nullopt);
        if (const auto *group = id ? modifierGroup(*id) : nullptr)
            groups.append(group);
    }
    return groups;
}

QList<const localApi::VariantGroup *> StoreCatalogue::variantGroupsOf(const localApi::MenuItem &item) const
{
    QList<const localApi::VariantGroup *> groups;
    for (const auto &link : item.variantGroups) {
        const auto id = link.variantGroupID ? link.variantGroupID
                                            : (link.variantGroup ? link.variantGroup->id : std::nullopt);
        if (const auto *group = id ? m_variantGroups.value(*id) : nullptr)
            groups.append(group);
    }
    return groups;
}

const localApi::Variant *StoreCatalogue::sizeOf(const localApi::MenuItem *item, std::optional<qint64> variantId) const
{
    const localApi::Variant *found = variantId ? variant(*variantId) : nullptr;
    if (!item || !found)
        return nullptr;
    for (const localApi::VariantGroup *group : variantGroupsOf(*item)) {
        if (found->variantGroupID == group->id)
            return found;
    }
    return nullptr;
}

const localApi::ComboSection *StoreCatalogue::comboSection(const localApi::MenuItem &item, const QString &sectionId) const
{
    for (const auto &section : item.comboSections) {
        if (section.id == sectionId || section._id == sectionId)
            return &section;
    }
    return nullptr;
}

QList<const localApi::Tax *> StoreCatalogue::taxesOf(const localApi::MenuItem &item) const
{
    QList<const localApi::Tax *> taxes;
    if (item.taxes.empty()) {
        for (const auto &tax : m_data.taxes) {
            if (tax.isEnabled.value_or(true))
                taxes.append(&tax);
        }
        return taxes;
    }
    for (const auto &link : item.taxes) {
        const localApi::Tax *tax = link.taxId ? m_taxes.value(*link.taxId) : nullptr;
        if (!tax && link.tax)
            tax = link.tax.get();
        if (tax && tax->isEnabled.value_or(true) && !taxes.contains(tax))
            taxes.append(tax);
    }
    return taxes;
}

std::optional<localApi::OrderType> StoreCatalogue::orderType(const QString &name) const
{
    for (const auto &mapper : m_data.orderTypes) {
        if (mapper.orderType && mapper.orderType->name
            && mapper.orderType->name->compare(name, Qt::CaseInsensitive) == 0)
            return *mapper.orderType;
    }
    return std::nullopt;
}

double StoreCatalogue::priceOf(const localApi::MenuItem &item, const localApi::MapperMenuMenuItem *link,
                               std::optional<qint64> variantId) const
{
    if (variantId) {
        if (link) {
            for (const auto &price : link->prices) {
                if (price.variantId == variantId && price.price)
                    return *price.price;
            }
        }
        for (const auto &price : item.priceList) {
            const QStringList ids = price.variantIds.value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (ids.contains(QString::number(*variantId)) && price.price)
                return *price.price;
        }
    }
    if (link) {
        for (const auto &price : link->prices) {
            if (price.isDefault.value_or(false) && price.price)
                return *price.price;
        }
        if (link->defaultPrice)
            return *link->defaultPrice;
    }
    return item.defaultPrice.value_or(0.0);
}

std::optional<qint64> StoreCatalogue::defaultVariantOf(const localApi::MenuItem &item,
                                                       const localApi::MapperMenuMenuItem *link) const
{
    if (link) {
        for (const auto &price : link->prices) {
            if (price.isDefault.value_or(false) && price.variantId)
                return price.variantId;
        }
    }
    for (const auto &price : item.priceList) {
        bool ok = false;
        const qint64 id = price.variantIds.value_or(QString()).section(QLatin1Char(','), 0, 0).toLongLong(&ok);
        if (price.isDefault.value_or(false) && ok)
            return id;
    }
    return std::nullopt;
}

const localApi::Staff *StoreCatalogue::staffByNickName(const QString &nickName) const
{
    for (const auto &staff : m_data.staffs) {
        if (staff.nickName == nickName && staff.active.value_or(true) && !staff.isDeleted.value_or(false))
            return &staff;
    }
    return nullptr;
}

const localApi::Branch *StoreCatalogue::branch(const QString &id) const
{
    for (const auto &branch : m_data.branches) {
        if (branch.id == id)
            return &branch;
    }
    return nullptr;
}

QList<const localApi::Branch *> StoreCatalogue::branches() const
{
    QList<const localApi::Branch *> list;
    for (const auto &branch : m_data.branches) {
        if (!branch.isDeleted.value_or(false))
            list.append(&branch);
    }
    return list;
}

QString StoreCatalogue::companyId() const
{
    if (m_data.company && m_data.company->id)
        return *m_data.company->id;
    const auto all = branches();
    return all.isEmpty() ? QString() : all.first()->companyID.value_or(QString());
}

QString StoreCatalogue::companyName() const
{
    return m_data.company ? m_data.company->companyName.value_or(QString()) : QString();
}

QString StoreCatalogue::nameOf(const localApi::MenuItem &item)
{
    return englishName(item.nameList, [](const auto &n) { return n.localName; });
}

QString StoreCatalogue::nameOf(const localApi::ModifierItem &item)
{
    return englishName(item.nameList, [](const auto &n) { return n.localName; });
}

QString StoreCatalogue::nameOf(const localApi::Variant &variant)
{
    return englishName(variant.nameList, [](const auto &n) { return n.fullName; });
}

QString StoreCatalogue::nameOf(const localApi::Menu &menu)
{
    return englishName(menu.nameList, [](const auto &n) { return n.localName; });
}

QString StoreCatalogue::nameOf(const localApi::MenuCategory &category)
{
    return englishName(category.nameList, [](const auto &n) { return n.localName; });
}

QString StoreCatalogue::nameOf(const localApi::ModifierGroup &group)
{
    return englishName(group.nameList, [](const auto &n) { return n.localName; });
}

std::optional<StoreCatalogue::Picture> StoreCatalogue::pictureFor(const QString &path) const
{
    const auto it = m_pictures.constFind(normalisePath(path.toUtf8()));
    if (it == m_pictures.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace possim
