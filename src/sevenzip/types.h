#pragma once
// The plain data types of the engine's COM-style interface, laid out as the
// engine lays them out: 32-bit HRESULT and reference counts, wchar_t strings
// (32-bit units on Linux, 16-bit on Windows), and a PROPVARIANT of 16 bytes
// on Linux and 24 on 64-bit Windows, whose own union also holds the 16-byte
// counted arrays.
#include <cstdint>

namespace sevenzip {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using PROPID = std::uint32_t;
using VARTYPE = std::uint16_t;
using BSTR = wchar_t*;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
inline constexpr HRESULT STG_E_SEEKERROR = static_cast<HRESULT>(0x80030019u);

struct GUID {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
  bool operator==(const GUID&) const = default;
};
static_assert(sizeof(GUID) == 16);

struct FILETIME {
  std::uint32_t low;
  std::uint32_t high;
};

enum : VARTYPE {
  VT_EMPTY = 0,
  VT_I4 = 3,
  VT_BSTR = 8,
  VT_BOOL = 11,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_FILETIME = 64,
};

inline constexpr std::int16_t VARIANT_TRUE = -1;
inline constexpr std::int16_t VARIANT_FALSE = 0;

struct PROPVARIANT {
  VARTYPE vt;
  std::uint16_t reserved1;
  std::uint16_t reserved2;
  std::uint16_t reserved3;
  union {
    std::int8_t cVal;
    std::uint8_t bVal;
    std::int16_t iVal;
    std::uint16_t uiVal;
    std::int32_t lVal;
    std::uint32_t ulVal;
    std::int32_t intVal;
    std::uint32_t uintVal;
    std::int64_t hVal;
    std::uint64_t uhVal;
    std::int16_t boolVal;
    std::int32_t scode;
    FILETIME filetime;
    BSTR bstrVal;
#ifdef _WIN32
    struct {
      std::uint32_t count;
      void* elements;
    } counted_array;
#endif
  };
};
#ifdef _WIN32
static_assert(sizeof(PROPVARIANT) == 24);
#else
static_assert(sizeof(PROPVARIANT) == 16);
#endif

// Handler (format) properties, read through GetHandlerProperty2.
namespace handler_prop {
inline constexpr PROPID kName = 0;
inline constexpr PROPID kClassID = 1;
inline constexpr PROPID kExtension = 2;
inline constexpr PROPID kAddExtension = 3;
inline constexpr PROPID kUpdate = 4;
inline constexpr PROPID kKeepName = 5;
inline constexpr PROPID kSignature = 6;
inline constexpr PROPID kMultiSignature = 7;
inline constexpr PROPID kSignatureOffset = 8;
inline constexpr PROPID kFlags = 11;
}  // namespace handler_prop

// Item properties (GetProperty of an archive, GetProperty of an update callback).
namespace kpid {
inline constexpr PROPID kPath = 3;
inline constexpr PROPID kName = 4;
inline constexpr PROPID kExtension = 5;
inline constexpr PROPID kIsDir = 6;
inline constexpr PROPID kSize = 7;
inline constexpr PROPID kPackSize = 8;
inline constexpr PROPID kAttrib = 9;
inline constexpr PROPID kCTime = 10;
inline constexpr PROPID kATime = 11;
inline constexpr PROPID kMTime = 12;
inline constexpr PROPID kSolid = 13;
inline constexpr PROPID kEncrypted = 15;
inline constexpr PROPID kCRC = 19;
inline constexpr PROPID kIsAnti = 21;
inline constexpr PROPID kMethod = 22;
inline constexpr PROPID kPhySize = 44;
inline constexpr PROPID kPosixAttrib = 53;
inline constexpr PROPID kSymLink = 54;
inline constexpr PROPID kError = 55;
inline constexpr PROPID kErrorFlags = 71;
inline constexpr PROPID kHardLink = 90;
}  // namespace kpid

// Module properties (GetModuleProp).
namespace module_prop {
inline constexpr PROPID kInterfaceType = 0;
inline constexpr PROPID kVersion = 1;
}  // namespace module_prop

// Results an extraction reports per item (SetOperationResult).
namespace op_result {
inline constexpr std::int32_t kOK = 0;
inline constexpr std::int32_t kUnsupportedMethod = 1;
inline constexpr std::int32_t kDataError = 2;
inline constexpr std::int32_t kCRCError = 3;
inline constexpr std::int32_t kUnavailable = 4;
inline constexpr std::int32_t kUnexpectedEnd = 5;
inline constexpr std::int32_t kDataAfterEnd = 6;
inline constexpr std::int32_t kIsNotArc = 7;
inline constexpr std::int32_t kHeadersError = 8;
inline constexpr std::int32_t kWrongPassword = 9;
}  // namespace op_result

// What GetStream and PrepareOperation are asked for.
namespace ask_mode {
inline constexpr std::int32_t kExtract = 0;
inline constexpr std::int32_t kTest = 1;
inline constexpr std::int32_t kSkip = 2;
}  // namespace ask_mode

// Seek origins of IInStream / IOutStream.
namespace seek_origin {
inline constexpr std::uint32_t kSet = 0;
inline constexpr std::uint32_t kCur = 1;
inline constexpr std::uint32_t kEnd = 2;
}  // namespace seek_origin

// Results of one item of an update (IArchiveUpdateCallback::SetOperationResult).
namespace update_result {
inline constexpr std::int32_t kOK = 0;
inline constexpr std::int32_t kError = 1;
}  // namespace update_result

}  // namespace sevenzip
