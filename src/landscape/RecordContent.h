// What makes two block records the same: every byte but the record's own number. Squares whose
// records match that way show the same ground and may name one record.
#pragma once

#include "landscape/Records.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace record_content {

constexpr std::size_t kNumberAt = offsetof(BlockRecord, recordNumber);
constexpr std::size_t kAfterNumber = kNumberAt + sizeof(int32_t);
static_assert(kNumberAt % 8 == 0 && kBlockRecordSize % 8 == 0);

// A hash of the bytes `same` compares.
inline uint64_t hash(const BlockRecord& record)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    uint64_t h = 0xCBF29CE484222325ull;
    for (std::size_t i = 0; i < kBlockRecordSize; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        if (i == kNumberAt)
            word >>= 32;  // the number is the low half of this word
        h = (h ^ word) * 0x100000001B3ull;
    }
    return h;
}

inline bool same(const BlockRecord& a, const BlockRecord& b)
{
    const auto* x = reinterpret_cast<const uint8_t*>(&a);
    const auto* y = reinterpret_cast<const uint8_t*>(&b);
    return std::memcmp(x, y, kNumberAt) == 0 &&
           std::memcmp(x + kAfterNumber, y + kAfterNumber, kBlockRecordSize - kAfterNumber) == 0;
}

}  // namespace record_content
