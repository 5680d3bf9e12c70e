#include "render/picture_downscale.h"

#include <algorithm>

namespace {

// Along one axis, a source pixel is dstSide units long and a target pixel srcSide units, so that
// every covered share is a whole number and the sums below are exact.
struct Span {
    int first;                      // first source index covered
    std::vector<uint64_t> weights;  // units of each covered source pixel, summing to srcSide
};

std::vector<Span> Spans(int srcSide, int dstSide) {
    std::vector<Span> spans(dstSide);
    for (int d = 0; d < dstSide; ++d) {
        const int64_t begin = int64_t{d} * srcSide;
        const int64_t end = begin + srcSide;
        Span& span = spans[d];
        span.first = int(begin / dstSide);
        for (int64_t s = span.first; s * dstSide < end && s < srcSide; ++s) {
            const int64_t covered = std::min(end, (s + 1) * dstSide) - std::max(begin, s * dstSide);
            span.weights.push_back(uint64_t(covered));
        }
    }
    return spans;
}

uint64_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// The nearest whole number to numerator / denominator.
uint32_t Rounded(uint64_t numerator, uint64_t denominator) {
    return uint32_t(std::min<uint64_t>(255, (2 * numerator + denominator) / (2 * denominator)));
}

}  // namespace

std::vector<uint32_t> DownscaleSquare(const std::vector<uint32_t>& source, int srcSide, int dstSide) {
    const std::vector<Span> spans = Spans(srcSide, dstSide);
    const uint64_t area = uint64_t(srcSide) * srcSide;  // the weights of one target pixel
    std::vector<uint32_t> result(size_t(dstSide) * dstSide);
    for (int dy = 0; dy < dstSide; ++dy) {
        const Span& rows = spans[dy];
        for (int dx = 0; dx < dstSide; ++dx) {
            const Span& columns = spans[dx];
            uint64_t a = 0, r = 0, g = 0, b = 0;  // premultiplied, weighted sums
            for (size_t j = 0; j < rows.weights.size(); ++j) {
                const uint32_t* row = &source[size_t(rows.first + int(j)) * srcSide];
                for (size_t i = 0; i < columns.weights.size(); ++i) {
                    const uint32_t pixel = row[columns.first + int(i)];
                    const uint64_t alpha = Channel(pixel, 24) * rows.weights[j] * columns.weights[i];
                    a += alpha;
                    r += Channel(pixel, 16) * alpha;
                    g += Channel(pixel, 8) * alpha;
                    b += Channel(pixel, 0) * alpha;
                }
            }
            uint32_t out = 0;
            if (a > 0)
                out = Rounded(a, area) << 24 | Rounded(r, a) << 16 | Rounded(g, a) << 8 | Rounded(b, a);
            result[size_t(dy) * dstSide + dx] = out;
        }
    }
    return result;
}
