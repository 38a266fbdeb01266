#pragma once
// Growing the cell vectors of a column: a bulk append allocates what it needs,
// and a row appended after it costs an eighth more, not a doubling. Room made
// ahead (a fill that appends row by row) is given back once the rows are in.

#include <algorithm>
#include <vector>

template <class T>
void ResizeCellVector(std::vector<T>& cells, size_t count, const T& empty)
{
    if (count > cells.capacity())
        cells.reserve(std::max(count, cells.capacity() + cells.capacity() / 8));
    cells.resize(count, empty);
}

// Room for count cells; at the vector's size or below it gives back all unused room.
template <class T>
void ReserveCellVector(std::vector<T>& cells, size_t count)
{
    if (count > cells.capacity())
        cells.reserve(count);
    else if (count <= cells.size())
        cells.shrink_to_fit();
}
