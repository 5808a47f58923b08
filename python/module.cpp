// SPDX-License-Identifier: MIT
// zemcbmp._zemcbmp: the buffer functions of zemcbmp.h for Python. An image is any buffer of
// shape (height, width, 4) and unsigned bytes whose pixels are 4 adjacent bytes (numpy arrays
// and their row-strided views), used in place for the duration of the call, never copied. The
// GIL is released while the library runs. Every argument is checked before the library is
// called, and the library writes nothing when it fails, so a call that raises writes nothing.
#include <pybind11/pybind11.h>
#include <zemcbmp.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "docstrings.h"

namespace py = pybind11;

namespace {

// The library's status as the exception a Python user expects, with its text: a value the
// library refuses is a ValueError; what this build or system cannot do, a RuntimeError.
[[noreturn]] void raiseStatus(int32_t status, const char *function) {
    std::string message = std::string(function) + ": " + zem_status_text(status);
    switch (status) {
        case ZEM_E_NO_MEMORY:
            PyErr_SetString(PyExc_MemoryError, message.c_str());
            throw py::error_already_set();
        case ZEM_E_NULL:
        case ZEM_E_GEOMETRY:
        case ZEM_E_MISMATCH:
        case ZEM_E_ANGLE:
        case ZEM_E_ARGUMENT:
        case ZEM_E_THREAD_COUNT:
            throw py::value_error(message);
        default:
            throw std::runtime_error(message);
    }
}

// A Python buffer held for one call and seen as a ZemImage. Releasing it needs the GIL, so it
// lives outside the scope that releases it.
class Image {
public:
    Image(py::handle object, const char *name, bool writable) {
        if (!PyObject_CheckBuffer(object.ptr())) {
            throw py::type_error(std::string(name) +
                                 " must be a buffer of shape (height, width, 4) and uint8, not " +
                                 Py_TYPE(object.ptr())->tp_name);
        }
        const int flags = writable ? PyBUF_RECORDS : PyBUF_RECORDS_RO;
        if (PyObject_GetBuffer(object.ptr(), &m_view, flags) != 0) {
            // A buffer that exports read-only: numpy's own word for an output that cannot be
            // written is a ValueError.
            if (writable && PyObject_GetBuffer(object.ptr(), &m_view, PyBUF_RECORDS_RO) == 0) {
                PyErr_Clear();
                PyBuffer_Release(&m_view);
                throw py::value_error(std::string(name) + " is read-only");
            }
            throw py::error_already_set();
        }
        try {
            describe(name);
        } catch (...) {
            PyBuffer_Release(&m_view);
            throw;
        }
    }
    ~Image() { PyBuffer_Release(&m_view); }
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;

    const ZemImage *get() const { return &m_image; }

private:
    void describe(const char *name) {
        const char *format = m_view.format ? m_view.format : "B";
        if (std::strchr("@=<>!", format[0]) != nullptr) ++format;  // byte order: moot for bytes
        if (m_view.itemsize != 1 || std::strcmp(format, "B") != 0) {
            throw py::type_error(std::string(name) +
                                 " must be of dtype uint8 (buffer format 'B'), not format '" +
                                 (m_view.format ? m_view.format : "B") + "'");
        }
        if (m_view.ndim != 3 || m_view.shape[2] != 4) {
            std::string shape = "(";
            for (int i = 0; i < m_view.ndim; ++i) {
                shape += (i ? ", " : "") + std::to_string(m_view.shape[i]);
            }
            shape += m_view.ndim == 1 ? ",)" : ")";
            throw py::type_error(std::string(name) + " must have shape (height, width, 4), not " +
                                 shape);
        }
        const Py_ssize_t height = m_view.shape[0], width = m_view.shape[1];
        if (m_view.strides[2] != 1) {
            throw py::value_error(std::string(name) +
                                  ": a pixel's 4 bytes must be adjacent (stride 1), not " +
                                  std::to_string(m_view.strides[2]) + " bytes apart");
        }
        if (width > 1 && m_view.strides[1] != 4) {
            throw py::value_error(
                std::string(name) +
                ": column-strided views are not supported: pixels must be 4 bytes "
                "apart, not " +
                std::to_string(m_view.strides[1]));
        }
        // A single row's stride is not used; numpy may give it any value.
        const Py_ssize_t stride = height > 1 ? m_view.strides[0] : 4 * width;
        constexpr Py_ssize_t limit = std::numeric_limits<int32_t>::max();
        if (stride < 0) {
            throw py::value_error(std::string(name) +
                                  ": rows must be top first (a positive row stride), not " +
                                  std::to_string(stride));
        }
        if (height > limit || width > limit || stride > limit) {
            throw py::value_error(std::string(name) + ": " + zem_status_text(ZEM_E_GEOMETRY) +
                                  " (each of height, width and row stride must fit in 32 bits)");
        }
        // An empty buffer may export no memory; the library takes any pointer for an empty image.
        static uint8_t none;
        m_image.pixels = m_view.buf ? static_cast<uint8_t *>(m_view.buf) : &none;
        m_image.width = static_cast<int32_t>(width);
        m_image.height = static_cast<int32_t>(height);
        m_image.stride = static_cast<int32_t>(stride);
        if (!m_view.buf && height > 0 && width > 0) {
            throw py::value_error(std::string(name) + ": " + zem_status_text(ZEM_E_NULL));
        }
    }

    Py_buffer m_view{};
    ZemImage m_image{};
};

// An integer argument (int, numpy integer, anything with __index__), saturated to 64 bits.
int64_t integer(py::handle value, const char *name) {
    PyObject *index = PyNumber_Index(value.ptr());
    if (!index) {
        PyErr_Clear();
        throw py::type_error(std::string(name) + " must be an integer, not " +
                             Py_TYPE(value.ptr())->tp_name);
    }
    int overflow = 0;
    long long result = PyLong_AsLongLongAndOverflow(index, &overflow);
    Py_DECREF(index);
    if (overflow)
        return overflow > 0 ? std::numeric_limits<int64_t>::max()
                            : std::numeric_limits<int64_t>::min();
    return result;
}

int32_t int32(py::handle value, const char *name) {
    const int64_t v = integer(value, name);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        throw py::value_error(std::string(name) + " must fit in 32 bits, not " +
                              py::str(value).cast<std::string>());
    }
    return static_cast<int32_t>(v);
}

int32_t saturated32(py::handle value, const char *name) {
    const int64_t v = integer(value, name);
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int64_t ranged(py::handle value, const char *name, int64_t low, int64_t high, const char *range) {
    const int64_t v = integer(value, name);
    if (v < low || v > high) {
        throw py::value_error(std::string(name) + " must be in " + range + ", not " +
                              py::str(value).cast<std::string>());
    }
    return v;
}

void brightness(py::handle dst, py::handle src, py::handle level) {
    // Beyond ±255 every level acts as ±255, so a larger Python int is saturated, not refused.
    const int32_t l = saturated32(level, "level");
    Image d(dst, "dst", true), s(src, "src", false);
    int32_t status;
    {
        py::gil_scoped_release unlocked;
        status = zem_brightness(d.get(), s.get(), l);
    }
    if (status != ZEM_OK) raiseStatus(status, "brightness");
}

void blendIn(py::handle dst, py::handle x, py::handle y, py::handle src, py::handle alpha,
             py::handle key, bool mask) {
    const int32_t px = int32(x, "x"), py_ = int32(y, "y");
    const auto a = static_cast<uint8_t>(ranged(alpha, "alpha", 0, 255, "0 .. 255"));
    const auto k = static_cast<uint32_t>(ranged(key, "key", 0, 0xFFFFFFFF, "0 .. 0xFFFFFFFF"));
    Image d(dst, "dst", true), s(src, "src", false);
    int32_t status;
    {
        py::gil_scoped_release unlocked;
        status = zem_blend_in(d.get(), px, py_, s.get(), k, a, mask ? 1 : 0);
    }
    if (status != ZEM_OK) raiseStatus(status, "blend_in");
}

void rotate(py::handle dst, py::handle cx, py::handle cy, py::handle src, double degrees, bool mask,
            bool smooth, py::handle key) {
    const int32_t x = int32(cx, "cx"), y = int32(cy, "cy");
    const auto k = static_cast<uint32_t>(ranged(key, "key", 0, 0xFFFFFFFF, "0 .. 0xFFFFFFFF"));
    const int32_t flags = (mask ? ZEM_ROTATE_MASK : 0) | (smooth ? ZEM_ROTATE_SMOOTH : 0);
    Image d(dst, "dst", true), s(src, "src", false);
    int32_t status;
    {
        py::gil_scoped_release unlocked;
        status = zem_rotate(d.get(), x, y, s.get(), k, degrees, flags);
    }
    if (status != ZEM_OK) raiseStatus(status, "rotate");
}

void setThreads(py::handle n) {
    const int32_t status = zem_set_threads(saturated32(n, "n"));
    if (status != ZEM_OK) raiseStatus(status, "set_threads");
}

}  // namespace

PYBIND11_MODULE(_zemcbmp, m) {
    // Each docstring opens with its own signature line, which inspect.signature() reads.
    py::options options;
    options.disable_function_signatures();
    m.doc() = zemdoc::module;
    m.def("brightness", &brightness, py::arg("dst"), py::arg("src"), py::arg("level"),
          zemdoc::brightness);
    m.def("blend_in", &blendIn, py::arg("dst"), py::arg("x"), py::arg("y"), py::arg("src"),
          py::arg("alpha"), py::arg("key") = 0xFF00FF, py::arg("mask") = true, zemdoc::blendIn);
    m.def("rotate", &rotate, py::arg("dst"), py::arg("cx"), py::arg("cy"), py::arg("src"),
          py::arg("degrees"), py::arg("mask") = false, py::arg("smooth") = false,
          py::arg("key") = 0xFF00FF, zemdoc::rotate);
    m.def("set_threads", &setThreads, py::arg("n"), zemdoc::setThreads);
    m.def("threads", &zem_threads, zemdoc::threads);
    m.def("kernel_name", &zem_kernel_name, zemdoc::kernelName);
    m.def(
        "library_version",
        [] {
            const int32_t v = zem_version();
            return std::to_string(v / 10000) + "." + std::to_string(v / 100 % 100) + "." +
                   std::to_string(v % 100);
        },
        zemdoc::libraryVersion);
    m.attr("__version__") = std::to_string(ZEM_VERSION_MAJOR) + "." +
                            std::to_string(ZEM_VERSION_MINOR) + "." +
                            std::to_string(ZEM_VERSION_PATCH);
}
