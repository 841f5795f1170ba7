#pragma once
#include "rendering/DrawSurface.h"

#include <array>
#include <cstddef>
#include <span>
#include <type_traits>

namespace orvel {

// Collects items in drawing order and hands them to the surface in batches, so a drawing
// costs one virtual call per batch and no allocation.
template <class Item> class DrawBatch {
public:
    static constexpr std::size_t kSize = 512; // items handed to the surface per call

    explicit DrawBatch(DrawSurface& surface) : surface_(surface) {}
    ~DrawBatch() { Flush(); }
    DrawBatch(const DrawBatch&) = delete;
    DrawBatch& operator=(const DrawBatch&) = delete;

    void Add(const Item& item) {
        items_[n_++] = item;
        if (n_ == kSize) Flush();
    }
    void Flush() {
        if (!n_) return;
        if constexpr (std::is_same_v<Item, PointItem>)
            surface_.DrawPoints(std::span<const Item>(items_.data(), n_));
        else
            surface_.DrawLines(std::span<const Item>(items_.data(), n_));
        n_ = 0;
    }

private:
    DrawSurface& surface_;
    std::array<Item, kSize> items_;
    std::size_t n_ = 0;
};

} // namespace orvel
