#pragma once

// The object type of the kiosk's JSON values: an insertion-ordered map like nlohmann's own (a
// vector of key/value pairs), with a hash index over the keys once an object grows past a few
// entries.
//
// nlohmann's own ordered map finds a key by walking the vector, so parsing or reading an object of
// n keys takes n² steps: a reply with 100,000 keys takes minutes. Here an object of more than
// kIndexFrom keys also keeps an open-addressing table of positions in the vector, so every look-up
// (and the parser's insertion of each key) takes constant time. Small objects, nearly all of a
// store's data, keep no table and are searched as before. Keys keep their order; a duplicate key
// in the text keeps its first place and takes the last value, as before.
//
// Every mutation through this class keeps the table true. Appending to the vector directly (its
// base class) bypasses the table: use append() for a key known to be new.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace rec {

template<class Key, class T, class IgnoredLess = std::less<Key>,
         class Allocator = std::allocator<std::pair<Key, T>>>
class IndexedOrderedMap
    : public std::vector<std::pair<Key, T>,
                         typename std::allocator_traits<Allocator>::template rebind_alloc<std::pair<Key, T>>>
{
    // The pairs' keys are not const (unlike nlohmann's ordered map), so that a growing vector
    // moves its entries instead of copying every value's whole tree. Never change a key in place.
    using Container = std::vector<std::pair<Key, T>,
                                  typename std::allocator_traits<Allocator>::template rebind_alloc<std::pair<Key, T>>>;
    using Base = Container;

public:
    using key_type = Key;
    using mapped_type = T;
    using typename Container::const_iterator;
    using typename Container::iterator;
    using typename Container::size_type;
    using typename Container::value_type;
    using key_compare = std::equal_to<>;

    // Objects up to this many keys are searched linearly and keep no table.
    static constexpr size_type kIndexFrom = 32;

    IndexedOrderedMap() noexcept(noexcept(Base())) = default;
    IndexedOrderedMap(const IndexedOrderedMap &other)
        : Base(other), m_slots(other.m_slots ? std::make_unique<std::vector<Slot>>(*other.m_slots) : nullptr)
    {
    }
    IndexedOrderedMap(IndexedOrderedMap &&other) noexcept = default;
    IndexedOrderedMap &operator=(const IndexedOrderedMap &other)
    {
        if (this != &other) {
            Base::operator=(other);
            m_slots = other.m_slots ? std::make_unique<std::vector<Slot>>(*other.m_slots) : nullptr;
        }
        return *this;
    }
    IndexedOrderedMap &operator=(IndexedOrderedMap &&other) noexcept = default;
    explicit IndexedOrderedMap(const Allocator &alloc) : Base(alloc) { }
    template<class It>
    IndexedOrderedMap(It first, It last, const Allocator &alloc = Allocator()) : Base(first, last, alloc)
    {
        reindex();
    }
    IndexedOrderedMap(std::initializer_list<value_type> init, const Allocator &alloc = Allocator())
        : Base(init, alloc)
    {
        reindex();
    }

    template<class K, class... Args>
    std::pair<iterator, bool> emplace(K &&key, Args &&...args)
    {
        if (const size_type at = position(std::string_view(key)); at != npos)
            return {Container::begin() + static_cast<std::ptrdiff_t>(at), false};
        append(std::forward<K>(key), T(std::forward<Args>(args)...));
        return {std::prev(Container::end()), true};
    }

    // Room for n entries, and a table sized for them when they will need one, so that an object
    // filled to a known size never grows either.
    void reserve(size_type n)
    {
        Container::reserve(n);
        if (n > kIndexFrom && (!m_slots || n * 2 > m_slots->size()))
            reindex(n);
    }

    // Appends a key the caller knows is not in the object yet.
    template<class K, class V>
    void append(K &&key, V &&value)
    {
        Container::emplace_back(std::forward<K>(key), std::forward<V>(value));
        indexLast();
    }

    template<class K>
    T &operator[](K &&key)
    {
        return emplace(std::forward<K>(key)).first->second;
    }
    const T &operator[](std::string_view key) const { return at(key); }

    T &at(std::string_view key)
    {
        const size_type i = position(key);
        if (i == npos)
            throw std::out_of_range("key not found");
        return Container::operator[](i).second;
    }
    const T &at(std::string_view key) const
    {
        const size_type i = position(key);
        if (i == npos)
            throw std::out_of_range("key not found");
        return Container::operator[](i).second;
    }

    iterator find(std::string_view key)
    {
        const size_type i = position(key);
        return i == npos ? Container::end() : Container::begin() + static_cast<std::ptrdiff_t>(i);
    }
    const_iterator find(std::string_view key) const
    {
        const size_type i = position(key);
        return i == npos ? Container::end() : Container::begin() + static_cast<std::ptrdiff_t>(i);
    }
    size_type count(std::string_view key) const { return position(key) == npos ? 0 : 1; }

    std::pair<iterator, bool> insert(value_type &&value) { return emplace(value.first, std::move(value.second)); }
    std::pair<iterator, bool> insert(const value_type &value) { return emplace(value.first, value.second); }
    template<class InputIt>
    void insert(InputIt first, InputIt last)
    {
        for (; first != last; ++first)
            insert(*first);
    }

    size_type erase(std::string_view key)
    {
        const size_type i = position(key);
        if (i == npos)
            return 0;
        erase(Container::begin() + static_cast<std::ptrdiff_t>(i));
        return 1;
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(iterator first, iterator last)
    {
        const iterator next = Container::erase(first, last);
        reindex();
        return next;
    }

    void clear() noexcept
    {
        Container::clear();
        m_slots.reset();
    }

private:
    static constexpr size_type npos = static_cast<size_type>(-1);
    static constexpr std::uint32_t kEmptySlot = UINT32_MAX;

    static std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

    size_type position(std::string_view key) const
    {
        if (!m_slots) {
            for (size_type i = 0; i < Container::size(); ++i) {
                if (std::string_view(Container::operator[](i).first) == key)
                    return i;
            }
            return npos;
        }
        const std::size_t hash = hashOf(key);
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        const std::vector<Slot> &table = *m_slots;
        const std::size_t mask = table.size() - 1;
        for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
            const Slot &slot = table[s];
            if (slot.position == kEmptySlot)
                return npos;
            if (slot.tag == tag && std::string_view(Container::operator[](slot.position).first) == key)
                return slot.position;
        }
    }

    // Puts position i into the table unless its key is already there (a duplicate keeps the first).
    void slot(size_type i)
    {
        const std::string_view key(Container::operator[](i).first);
        const std::size_t hash = hashOf(key);
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        std::vector<Slot> &table = *m_slots;
        const std::size_t mask = table.size() - 1;
        for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
            Slot &slot = table[s];
            if (slot.position == kEmptySlot) {
                slot = {static_cast<std::uint32_t>(i), tag};
                return;
            }
            if (slot.tag == tag && std::string_view(Container::operator[](slot.position).first) == key)
                return;
        }
    }

    // The table after the last element was appended: started once the object outgrows the linear
    // search, doubled when it is half full.
    void indexLast()
    {
        const size_type n = Container::size();
        if (n <= kIndexFrom && !m_slots)
            return;
        if (!m_slots || n * 2 > m_slots->size())
            reindex();
        else
            slot(n - 1);
    }

    // Rebuilds the table for the present entries, with room for `room` of them.
    void reindex(size_type room = 0)
    {
        const size_type n = Container::size();
        if (n <= kIndexFrom && room <= kIndexFrom) {
            m_slots.reset();
            return;
        }
        size_type capacity = 64;
        while (capacity < std::max(n, room) * 2)
            capacity *= 2;
        m_slots = std::make_unique<std::vector<Slot>>(capacity);
        for (size_type i = 0; i < n; ++i)
            slot(i);
    }

    // A position in the vector and the high half of its key's hash, compared before the key.
    struct Slot
    {
        std::uint32_t position = kEmptySlot;
        std::uint32_t tag = 0;
    };
    std::unique_ptr<std::vector<Slot>> m_slots; // none for a small object
};

} // namespace rec
