#pragma once
// The icons of one view and size, by layout key. Most are the map's own (drawn or loaded from a
// file); the question-mark fallback is a shared resource icon that the system owns and nobody may
// destroy, so each entry knows which kind it holds.
#include <windows.h>

#include <map>
#include <utility>

#include "render/layout_table.h"

class MapIcon {
public:
    MapIcon() = default;
    static MapIcon Owned(HICON icon) { return MapIcon(icon, true); }
    static MapIcon Shared(HICON icon) { return MapIcon(icon, false); }

    MapIcon(MapIcon&& other) noexcept
        : m_icon(std::exchange(other.m_icon, nullptr)), m_owned(std::exchange(other.m_owned, false)) {}
    MapIcon& operator=(MapIcon&& other) noexcept {
        if (this != &other) {
            reset();
            m_icon = std::exchange(other.m_icon, nullptr);
            m_owned = std::exchange(other.m_owned, false);
        }
        return *this;
    }
    MapIcon(const MapIcon&) = delete;
    MapIcon& operator=(const MapIcon&) = delete;
    ~MapIcon() { reset(); }

    // Null stands for an icon that could not be made; readers skip it.
    HICON get() const noexcept { return m_icon; }
    bool owned() const noexcept { return m_owned; }

    void reset() noexcept {
        if (m_icon && m_owned) DestroyIcon(m_icon);
        m_icon = nullptr;
        m_owned = false;
    }

private:
    MapIcon(HICON icon, bool owned) : m_icon(icon), m_owned(icon && owned) {}

    HICON m_icon = nullptr;
    bool m_owned = false;
};

using IconMap = std::map<LayoutKey, MapIcon>;

// The icon for `key`, or null when the map has no usable one.
inline HICON FindIcon(const IconMap& map, LayoutKey key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second.get();
}
