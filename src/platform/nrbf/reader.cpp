/*
 * Parses one NRBF stream in a single forward pass. ReadStream runs a Parser over the caller's
 * bytes; Run reads the header, then takes records one by one until MessageEnd, collecting library
 * names and a single root. The read helpers check the bytes left and advance the shared position
 * m_pos, so the order of the calls is the order of the format. Format errors are thrown as Failure
 * with a byte offset and become a ReadResult in ReadStream. ReadStringStream and ReadClassStream
 * build on that and add a check of the root's kind.
 */
#include "platform/nrbf/reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace engine::nrbf {
namespace {

// Thrown inside the parser only; the public functions turn it into a ReadResult.
struct Failure {
  ReadError error;
};

// Being [[noreturn]], it lets functions that return a value end a branch here without a return
// statement.
[[noreturn]] void Fail(std::size_t offset, std::string problem) { throw Failure{ReadError{offset, std::move(problem)}}; }

// Kept for each object id so that a MemberReference can be refused when it points at a class,
// including the class that is being read.
enum class ObjectKind { String, Class };

// Good for one Run, since the position and the id tables are not reset. The bytes are only viewed
// and must outlive the parser; the strings in the result are copies of their own.
class Parser {
 public:
  explicit Parser(std::string_view bytes) : m_bytes(bytes) {}

  Stream Run() {
    if (m_bytes.empty()) Fail(0, "empty stream: expected the serialization header record");
    ReadHeader();

    // Stays empty until the root record is read, which is how a second root and an early
    // MessageEnd are noticed. Library records may come before or after the root, but a class needs
    // its own library first.
    std::optional<std::variant<std::string, ClassObject>> root;
    for (;;) {
      if (m_pos == m_bytes.size()) Fail(m_pos, "stream ends without the MessageEnd record");
      const std::size_t start = m_pos;
      const std::uint8_t code = ReadByte("a record type");
      switch (static_cast<RecordType>(code)) {
        case RecordType::BinaryLibrary:
          ReadLibrary();
          break;
        case RecordType::BinaryObjectString: {
          if (root) Fail(start, "a second top-level object; the stream holds one root object only");
          auto [id, text] = ReadObjectString();
          // The id follows the one-byte record type, hence start + 1. With no library record, a
          // string root starts at byte 17, after the 17-byte header, and its id is at byte 18.
          CheckRootId(start + 1, id);
          root = std::move(text);
          m_rootOffset = start;
          break;
        }
        case RecordType::ClassWithMembersAndTypes: {
          if (root) Fail(start, "a second top-level object; the stream holds one root object only");
          std::int32_t id = 0;
          ClassObject object = ReadClass(id);
          CheckRootId(start + 1, id);
          root = std::move(object);
          m_rootOffset = start;
          break;
        }
        case RecordType::MessageEnd:
          if (!root) Fail(start, "MessageEnd before any root object");
          if (m_pos != m_bytes.size()) {
            Fail(m_pos, fmt::format("trailing data after MessageEnd ({} bytes)", m_bytes.size() - m_pos));
          }
          return Stream{m_rootId, m_rootOffset, std::move(*root)};
        case RecordType::SerializationHeader:
          Fail(start, "a second serialization header record");
        default:
          FailRecordType(start, code, "at the top level of the stream");
      }
    }
  }

 private:
  // --- bounds-checked primitives
  std::size_t Remaining() const { return m_bytes.size() - m_pos; }

  // Compares with the bytes left instead of computing m_pos + count, which could overflow. m_pos
  // never passes the end, so Remaining() cannot wrap around.
  void Need(std::size_t count, std::string_view what) const {
    if (Remaining() < count) {
      Fail(m_pos, fmt::format("stream ends inside {}: {} bytes needed, {} left", what, count, Remaining()));
    }
  }

  std::uint8_t ReadByte(std::string_view what) {
    Need(1, what);
    return static_cast<std::uint8_t>(m_bytes[m_pos++]);
  }

  // Assembles the value from single bytes, so the host's byte order does not matter: 2C 01 00 00
  // gives 0x2C + (0x01 << 8) = 300. The work is done in the unsigned type and cast at the end, so
  // FF FF FF FF read as int32 gives -1.
  template <class T>
  T ReadLittleEndian(std::string_view what) {
    Need(sizeof(T), what);
    std::make_unsigned_t<T> bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      bits |= static_cast<std::make_unsigned_t<T>>(static_cast<std::uint8_t>(m_bytes[m_pos + i])) << (8 * i);
    }
    m_pos += sizeof(T);
    return static_cast<T>(bits);
  }

  std::int32_t ReadInt32(std::string_view what) { return ReadLittleEndian<std::int32_t>(what); }

  // 7-bit variable-length length prefix: 1 to 5 bytes, shortest form only, at most 2^31 - 1.
  std::uint32_t ReadLength(std::string_view what) {
    const std::size_t start = m_pos;
    std::uint32_t value = 0;
    // Each byte adds seven bits, lowest first, and its top bit says that another follows: AC 02
    // gives 0x2C + (2 << 7) = 300.
    for (int index = 0;; ++index) {
      if (index == 5) Fail(start, fmt::format("length prefix of {} runs over 5 bytes", what));
      if (Remaining() == 0) {
        Fail(m_pos, fmt::format("stream ends inside the length prefix of {}", what));
      }
      const std::uint8_t byte = static_cast<std::uint8_t>(m_bytes[m_pos++]);
      // The fifth byte starts at bit 28, so only its low three bits fit below 2^31. The mask
      // leaves out the continuation bit, which leads to the "over 5 bytes" error on the next
      // round.
      if (index == 4 && (byte & 0x78) != 0) {
        Fail(start, fmt::format("length prefix of {} is larger than 2^31 - 1", what));
      }
      value |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * index);
      if ((byte & 0x80) == 0) {
        // A last byte of zero adds nothing, so 80 00 is refused as a longer spelling of 00. A
        // single 00 is valid and means length 0.
        if (index > 0 && byte == 0) {
          Fail(start, fmt::format("length prefix of {} is not in its shortest form", what));
        }
        return value;
      }
    }
  }

  std::string ReadString(std::string_view what) {
    const std::uint32_t length = ReadLength(what);
    // Must come before the copy below, so that a false length cannot cause a large allocation.
    if (length > Remaining()) {
      Fail(m_pos, fmt::format("{} is {} bytes long but only {} bytes are left", what, length, Remaining()));
    }
    std::string_view text = m_bytes.substr(m_pos, length);
    // m_pos still marks the start of the text here, which turns the index within the text into an
    // offset in the stream.
    if (auto bad = FindInvalidUtf8(text)) Fail(m_pos + *bad, fmt::format("{} is not valid UTF-8", what));
    m_pos += length;
    return std::string(text);
  }

  [[noreturn]] void FailRecordType(std::size_t offset, std::uint8_t code, std::string_view where) {
    const char* name = RecordTypeName(code);
    // Relies on RecordTypeName returning exactly "unknown" for codes it does not list; known but
    // unsupported types are reported by name.
    if (std::strcmp(name, "unknown") == 0) Fail(offset, fmt::format("unknown record type 0x{:02X} {}", code, where));
    Fail(offset, fmt::format("record type 0x{:02X} ({}) is not accepted {}", code, name, where));
  }

  // --- ids
  void DefineObject(std::size_t offset, std::int32_t id, ObjectKind kind) {
    if (id == 0) Fail(offset, "object id 0 is reserved for null references");
    // emplace leaves an existing entry alone and reports false, which reveals the duplicate.
    if (!m_objects.emplace(id, kind).second) Fail(offset, fmt::format("object id {} is defined twice", id));
  }

  void CheckRootId(std::size_t offset, std::int32_t id) const {
    if (id != m_rootId) Fail(offset, fmt::format("root object has id {} but the header names root id {}", id, m_rootId));
  }

  // --- records
  void ReadHeader() {
    const std::uint8_t code = ReadByte("the serialization header");
    if (code != static_cast<std::uint8_t>(RecordType::SerializationHeader)) {
      Fail(0, fmt::format("expected the serialization header record (0x00), found record type 0x{:02X}", code));
    }
    // Covers the four 32-bit fields at once, so a header cut short is reported as such and not as
    // one missing field.
    Need(16, "the serialization header");
    m_rootId = ReadInt32("the root id");
    // Read only to move past it; its value is not checked.
    ReadInt32("the header id");
    const std::size_t versionAt = m_pos;
    const std::int32_t major = ReadInt32("the major version");
    const std::int32_t minor = ReadInt32("the minor version");
    if (major != 1 || minor != 0) Fail(versionAt, fmt::format("unsupported format version {}.{} (expected 1.0)", major, minor));
    // The root id sits right after the record type, at byte 1.
    if (m_rootId == 0) Fail(1, "the header's root id is 0");
  }

  // Stores the name under its id, where ReadClass looks it up. Ids must be positive and unique.
  void ReadLibrary() {
    const std::size_t idAt = m_pos;
    const std::int32_t id = ReadInt32("a BinaryLibrary record");
    if (id <= 0) Fail(idAt, fmt::format("library id {} is not positive", id));
    std::string name = ReadString("a library name");
    if (!m_libraries.emplace(id, std::move(name)).second) Fail(idAt, fmt::format("library id {} is defined twice", id));
  }

  std::pair<std::int32_t, std::string> ReadObjectString() {
    const std::size_t idAt = m_pos;
    const std::int32_t id = ReadInt32("a BinaryObjectString record");
    // The id is claimed before the text is read, so a duplicate id is reported ahead of a fault in
    // the text.
    DefineObject(idAt, id, ObjectKind::String);
    return {id, ReadString("a string value")};
  }

  // The format stores member data in columns: all names, then all types, then the type details,
  // then the library id, and only then the values. That is why the members are walked four times,
  // and why the passes cannot be merged or reordered. The object's id is handed back through `id`
  // for the root check.
  ClassObject ReadClass(std::int32_t& id) {
    ClassObject object;
    const std::size_t idAt = m_pos;
    id = ReadInt32("a ClassWithMembersAndTypes record");
    object.name = ReadString("a class name");

    const std::size_t countAt = m_pos;
    const std::int32_t count = ReadInt32("a member count");
    if (count < 0) Fail(countAt, fmt::format("member count {} is negative", count));
    // Each member needs at least a one-byte name prefix and a one-byte type.
    if (static_cast<std::size_t>(count) > Remaining() / 2) {
      Fail(countAt, fmt::format("member count {} is more than the {} bytes left can hold", count, Remaining()));
    }
    object.members.resize(static_cast<std::size_t>(count));
    // These views point into the names held by object.members. The vector got its final size
    // above; growing it while this set is in use would leave the views dangling.
    std::unordered_set<std::string_view> names;
    for (Member& member : object.members) {
      const std::size_t nameAt = m_pos;
      member.name = ReadString("a member name");
      if (!names.insert(member.name).second) Fail(nameAt, fmt::format("member name '{}' appears twice", member.name));
    }
    for (Member& member : object.members) {
      const std::size_t typeAt = m_pos;
      const std::uint8_t type = ReadByte("the member types");
      // Checked before the cast so that a later switch sees known types only; this counts on
      // PrimitiveArray having the highest code.
      if (type > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
        Fail(typeAt, fmt::format("member '{}' has unknown binary type {}", member.name, type));
      }
      member.binaryType = static_cast<BinaryType>(type);
    }
    for (Member& member : object.members) {
      const std::size_t infoAt = m_pos;
      switch (member.binaryType) {
        case BinaryType::Primitive: {
          const std::uint8_t primitive = ReadByte("the member type details");
          if (!IsFixedSizePrimitive(primitive)) {
            const char* name = PrimitiveTypeName(primitive);
            if (std::strcmp(name, "unknown") == 0) {
              Fail(infoAt, fmt::format("member '{}' has unknown primitive type {}", member.name, primitive));
            }
            Fail(infoAt, fmt::format("member '{}' has primitive type {}, which is not accepted", member.name, name));
          }
          member.primitiveType = static_cast<PrimitiveType>(primitive);
          break;
        }
        // These two types have no detail bytes in the stream, so nothing is read for them.
        case BinaryType::String:
        case BinaryType::Object:
          break;
        default:
          Fail(infoAt, fmt::format("member '{}' has binary type {}, which is not accepted", member.name,
                                   BinaryTypeName(static_cast<std::uint8_t>(member.binaryType))));
      }
    }
    const std::size_t libraryAt = m_pos;
    const std::int32_t libraryId = ReadInt32("the class's library id");
    auto library = m_libraries.find(libraryId);
    if (library == m_libraries.end()) {
      Fail(libraryAt, fmt::format("class '{}' names library id {}, which no earlier BinaryLibrary record defines",
                                  object.name, libraryId));
    }
    object.libraryName = library->second;
    // The class id is taken before its member values, as a writer numbers them.
    DefineObject(idAt, id, ObjectKind::Class);

    // Values follow in member order. A primitive is stored as bare bytes, while a string member
    // starts with a record type of its own.
    for (Member& member : object.members) {
      if (member.binaryType == BinaryType::Primitive) {
        member.value = ReadPrimitive(member);
      } else {
        member.value = ReadStringMember(member);
      }
    }
    return object;
  }

  // Has to stay in step with the cases in ReadPrimitive: a type allowed here but absent there
  // would fail only when its value is reached.
  static bool IsFixedSizePrimitive(std::uint8_t code) {
    switch (static_cast<PrimitiveType>(code)) {
      case PrimitiveType::Boolean:
      case PrimitiveType::Byte:
      case PrimitiveType::SByte:
      case PrimitiveType::Int16:
      case PrimitiveType::UInt16:
      case PrimitiveType::Int32:
      case PrimitiveType::UInt32:
      case PrimitiveType::Int64:
      case PrimitiveType::UInt64:
      case PrimitiveType::Single:
      case PrimitiveType::Double:
        return true;
      default:
        return false;
    }
  }

  // The C++ type returned selects the alternative held in Value, and ClassObject::Get later asks
  // for exactly that alternative, so each case must return the type that matches its
  // PrimitiveType.
  Value ReadPrimitive(const Member& member) {
    const std::string what = fmt::format("the value of member '{}'", member.name);
    switch (member.primitiveType) {
      case PrimitiveType::Boolean: {
        const std::size_t at = m_pos;
        const std::uint8_t byte = ReadByte(what);
        if (byte > 1) Fail(at, fmt::format("Boolean member '{}' holds {}, not 0 or 1", member.name, byte));
        return byte == 1;
      }
      case PrimitiveType::Byte: return ReadLittleEndian<std::uint8_t>(what);
      case PrimitiveType::SByte: return ReadLittleEndian<std::int8_t>(what);
      case PrimitiveType::Int16: return ReadLittleEndian<std::int16_t>(what);
      case PrimitiveType::UInt16: return ReadLittleEndian<std::uint16_t>(what);
      case PrimitiveType::Int32: return ReadLittleEndian<std::int32_t>(what);
      case PrimitiveType::UInt32: return ReadLittleEndian<std::uint32_t>(what);
      case PrimitiveType::Int64: return ReadLittleEndian<std::int64_t>(what);
      case PrimitiveType::UInt64: return ReadLittleEndian<std::uint64_t>(what);
      case PrimitiveType::Single: {
        const std::uint32_t bits = ReadLittleEndian<std::uint32_t>(what);
        float value;
        // Copies the bit pattern, not the number: 00 00 80 3F is read as 0x3F800000, which is
        // 1.0f.
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      case PrimitiveType::Double: {
        const std::uint64_t bits = ReadLittleEndian<std::uint64_t>(what);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      // ReadClass has already refused other types, so this is reached only if the two lists drift
      // apart.
      default:
        Fail(m_pos, fmt::format("member '{}' has a primitive type that is not accepted", member.name));
    }
  }

  // Serves both String and Object members. The value is a new string, a reference to an earlier
  // member string, or null; other records are refused.
  Value ReadStringMember(const Member& member) {
    const std::size_t start = m_pos;
    const std::uint8_t code = ReadByte(fmt::format("the value of member '{}'", member.name));
    switch (static_cast<RecordType>(code)) {
      case RecordType::BinaryObjectString: {
        auto [id, text] = ReadObjectString();
        // Inline strings count towards the same total that limits references further down.
        m_decodedBytes += text.size();
        // Keeps a copy for later references, and has to run before `text` is moved into the
        // result.
        m_strings.emplace(id, text);
        return std::move(text);
      }
      case RecordType::MemberReference: {
        const std::size_t idAt = m_pos;
        const std::int32_t id = ReadInt32("a MemberReference record");
        auto object = m_objects.find(id);
        if (object == m_objects.end()) {
          Fail(idAt, fmt::format("member '{}' refers to object id {}, which no earlier record defines", member.name, id));
        }
        if (object->second != ObjectKind::String) {
          Fail(idAt, fmt::format("member '{}' refers to object id {}, which is not a string", member.name, id));
        }
        auto text = m_strings.find(id);
        if (text == m_strings.end()) {
          Fail(idAt, fmt::format("member '{}' refers to object id {}, which is not a member string", member.name, id));
        }
        // Copies of a referenced string are bounded so that references cannot blow up memory.
        m_decodedBytes += text->second.size();
        // Tested before the copy is made. In a 200-byte stream with one 80-byte string, the inline
        // text and four references add up to 400 and pass; a fifth reference makes 480 and is
        // refused.
        if (m_decodedBytes > 2 * m_bytes.size()) {
          Fail(idAt, fmt::format("member '{}': referenced strings add up to more than twice the stream's size",
                                 member.name));
        }
        return text->second;
      }
      case RecordType::ObjectNull:
        return Null{};
      default:
        FailRecordType(start, code, fmt::format("as the value of string member '{}'", member.name));
    }
  }

  std::string_view m_bytes;
  std::size_t m_pos = 0;
  // Set by ReadHeader and not 0 once that returns.
  std::int32_t m_rootId = 0;
  std::size_t m_rootOffset = 0;
  // Bytes of member strings handed out so far, inline and referenced.
  std::size_t m_decodedBytes = 0;
  // Holds the ids of strings and classes alike, since they share one number space; library ids are
  // kept apart in m_libraries.
  std::unordered_map<std::int32_t, ObjectKind> m_objects;
  std::unordered_map<std::int32_t, std::string> m_strings;  // member strings, for references
  std::unordered_map<std::int32_t, std::string> m_libraries;
};

}  // namespace

std::string ReadError::Describe() const { return fmt::format("at byte {}: {}", offset, problem); }

// The one place where Failure is caught; the parser and its partial results are gone by the time
// the error is returned.
ReadResult<Stream> ReadStream(std::string_view bytes) {
  try {
    return ReadResult<Stream>::Success(Parser(bytes).Run());
  } catch (Failure& failure) {
    return ReadResult<Stream>::Failure(std::move(failure.error));
  }
}

ReadResult<std::string> ReadStringStream(std::string_view bytes) {
  auto stream = ReadStream(bytes);
  if (!stream) return ReadResult<std::string>::Failure(stream.Error());
  Stream value = std::move(stream).Value();
  if (auto* object = std::get_if<ClassObject>(&value.root)) {
    // The root record starts after the header and any library records; report the first one.
    return ReadResult<std::string>::Failure(
        ReadError{value.rootOffset, fmt::format("the root object is the class '{}', but a string is expected", object->name)});
  }
  return ReadResult<std::string>::Success(std::get<std::string>(std::move(value.root)));
}

ReadResult<ClassObject> ReadClassStream(std::string_view bytes) {
  auto stream = ReadStream(bytes);
  if (!stream) return ReadResult<ClassObject>::Failure(stream.Error());
  Stream value = std::move(stream).Value();
  if (std::holds_alternative<std::string>(value.root)) {
    return ReadResult<ClassObject>::Failure(ReadError{value.rootOffset, "the root object is a string, but a class object is expected"});
  }
  return ReadResult<ClassObject>::Success(std::get<ClassObject>(std::move(value.root)));
}

// Decodes one sequence at a time and returns the index of its lead byte if anything in it is
// wrong, even when a later byte is at fault.
std::optional<std::size_t> FindInvalidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // `minimum` is the smallest code point that needs this length; a lower result is an overlong
    // form. C0 80 decodes to 0, below 0x80, and is refused.
    std::size_t length;
    std::uint32_t minimum;
    std::uint32_t code;
    if ((lead & 0xE0) == 0xC0) {
      length = 2, minimum = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, minimum = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, minimum = 0x10000, code = lead & 0x07;
    } else {
      // Reached by a continuation byte without a lead (80 to BF) and by F8 and above.
      return i;
    }
    // Keeps the loop below from reading past the end when the text stops in the middle of a
    // sequence.
    if (size - i < length) return i;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return i;
      // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC. ED A0 80
      // gives 0xD800, a surrogate, which the next check refuses.
      code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
    i += length;
  }
  return std::nullopt;
}

}  // namespace engine::nrbf
