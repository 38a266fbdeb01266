#pragma once
// Growing the cell vectors of a column: a bulk append allocates what it needs,
// and a row appended after it costs an eighth more, not a doubling.

#include <algorithm>
#include <vector>

template <class T>
void ResizeCellVector(std::vector<T>& cells, size_t count, const T& empty)
{
    if (count > cells.capacity())
        cells.reserve(std::max(count, cells.capacity() + cells.capacity() / 8));
    cells.resize(count, empty);
}
