/*
 * Moves text between a file handle and a fixed buffer, byte by byte at the bottom, with units,
 * strings and lines built on top. When reading, ReadLine and ReadLineA run one shared line loop
 * that draws units through ReadChar or ReadByte, and ReadByte alone refills the buffer. When
 * writing, strings and units go down to WriteByte, and Flush empties the buffer into the file. A
 * failed read or write closes the handle before it throws, so later cleanup finds nothing left to
 * do.
 */
#include "settings/text_file.h"

#include "settings/code_page.h"

namespace {
constexpr char16_t kCR = 13;
constexpr char16_t kLF = 10;
constexpr char16_t kReplacementChar = 0xFFFD;
}  // namespace

// Resetting the handle makes a second call do nothing, so an explicit close may be followed by the
// destructor's.
void CTextFile::Close() {
    if (IsOpen()) {
        fileio::Close(m_hFile);
        m_hFile = fileio::InvalidHandle();
    }
}

// ---------------------------------------------------------------------------------------------
// Reader

CTextFileReader::CTextFileReader(const std::wstring& path) : CTextFile(ENCODING_ANSI) {
    m_hFile = fileio::OpenForReading(path);
    if (!IsOpen()) {
        m_bEof = true;
        return;
    }
    // A read error in here leaves the constructor as an exception, and then the destructor does
    // not run. The handle is not leaked, because ReadByte closes it before throwing.
    DetectEncoding();
}

CTextFileReader::~CTextFileReader() { CTextFile::Close(); }

void CTextFileReader::DetectEncoding() {
    if (!IsOpen()) return;
    uint8_t b0 = ReadByte();
    uint8_t b1 = ReadByte();
    if (b0 == 0xFF && b1 == 0xFE) {
        m_eEncoding = ENCODING_UTF16LE;
    } else if (b0 == 0xFE && b1 == 0xFF) {
        m_eEncoding = ENCODING_UTF16BE;
    } else if (b0 == 0xEF && b1 == 0xBB && ReadByte() == 0xBF) {
        m_eEncoding = ENCODING_UTF8;
    } else {
        m_eEncoding = ENCODING_ANSI;
        // Without a mark the bytes read so far are content, so reading starts over. This also
        // clears the end flag that a file shorter than two bytes has set by now.
        Rewind();
    }
}

void CTextFileReader::Rewind() {
    m_bPushedBack = false;
    if (IsOpen()) fileio::SeekToStart(m_hFile);
    // Makes the next ReadByte fetch from the file instead of serving what is left in the buffer.
    m_nPos = -1;
    m_bAtStart = true;
    m_bEof = false;
}

uint8_t CTextFileReader::ReadByte() {
    if (m_bPushedBack) {
        m_bPushedBack = false;
        return static_cast<uint8_t>(m_chPushedBack & 0xFF);
    }
    // Refills before the first byte and after index 1023. After a shorter read the end shows at
    // m_nCount instead: with 10 bytes read, the eleventh call returns 0 and sets m_bEof. That 0 is
    // not data, so callers must check the flag.
    if (m_nPos == -1 || m_nPos == kBufferSize - 1) {
        uint32_t got = 0;
        if (!IsOpen() || !fileio::Read(m_hFile, m_abBuffer, kBufferSize, &got)) {
            // Taken before Close, which could replace the system's last error.
            uint32_t error = IsOpen() ? fileio::LastError() : 6 /* invalid handle */;
            Close();
            m_nCount = 0;
            throw CTextFileException{error};
        }
        if (got == 0) {
            m_bEof = true;
            return 0;
        }
        m_nCount = got;
        m_nPos = 0;
        return m_abBuffer[0];
    }
    ++m_nPos;
    if (static_cast<uint32_t>(m_nPos) >= m_nCount) {
        m_bEof = true;
        return 0;
    }
    return m_abBuffer[m_nPos];
}

char16_t CTextFileReader::ReadChar() {
    if (m_bPushedBack) {
        m_bPushedBack = false;
        return m_chPushedBack;
    }
    switch (m_eEncoding) {
    case ENCODING_UTF16BE: {
        uint8_t b0 = ReadByte();
        uint8_t b1 = ReadByte();
        return static_cast<char16_t>((b0 << 8) | b1);
    }
    case ENCODING_UTF16LE: {
        uint8_t b0 = ReadByte();
        uint8_t b1 = ReadByte();
        return static_cast<char16_t>((b1 << 8) | b0);
    }
    default: {
        uint8_t b0 = ReadByte();
        if (b0 < 0x80) return b0;
        // The leading one bits give the length of the sequence: 0xE2 is 11100010, so three bytes,
        // and E2 82 AC becomes 0x2000 | 0x80 | 0x2C = 0x20AC.
        int leadingOnes = 0;
        for (int bit = 7; bit >= 0 && (b0 & (1 << bit)); --bit) ++leadingOnes;
        if (leadingOnes == 2) {
            uint8_t b1 = ReadByte();
            return static_cast<char16_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
        }
        if (leadingOnes == 3) {
            uint8_t b1 = ReadByte();
            uint8_t b2 = ReadByte();
            return static_cast<char16_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
        }
        // A lone continuation byte, or the lead of a sequence beyond 16 bits: each such byte
        // becomes one replacement character.
        return kReplacementChar;
    }
    }
}

// Lines end with CR LF, a lone CR or a lone LF. The terminator that ended a line is held back and
// skipped at the start of the next call, so LF followed by CR ends one line and yields an empty one.
template <typename String, typename ReadUnit>
bool CTextFileReader::ReadLineOf(String& line, ReadUnit readUnit) {
    using Unit = typename String::value_type;
    if (m_bEof) return false;
    char16_t c = readUnit();
    if (m_bAtStart) {
        m_bAtStart = false;
    } else {
        // Here c is the terminator held back by the previous call. After CR LF it is the CR and
        // both tests skip a unit; after a lone LF only the second does.
        if (c == kCR) c = readUnit();
        if (c == kLF) c = readUnit();
    }
    line.clear();
    // Gathered in chunks; each chunk counts up to its first null unit, like a C string.
    Unit chunk[kBufferSize];
    int used = 0;
    auto moveChunk = [&] {
        for (int i = 0; i < used && chunk[i] != 0; ++i) line += chunk[i];
        used = 0;
    };
    while (c != kCR && c != kLF) {
        // What was gathered is still returned with true, and only the next call reports the end.
        // Text "a" CR LF therefore yields "a" and then an empty line, and an empty file yields one
        // empty line.
        if (m_bEof) break;  // the unit read at the end is not part of the line
        if (used == kBufferSize - 1) moveChunk();
        chunk[used++] = static_cast<Unit>(c);
        c = readUnit();
    }
    moveChunk();
    m_chPushedBack = c;
    m_bPushedBack = true;
    return true;
}

bool CTextFileReader::ReadLine(std::wstring& line) {
    return ReadLineOf(line, [this] { return ReadChar(); });
}

bool CTextFileReader::ReadLineA(std::string& line) {
    return ReadLineOf(line, [this] { return static_cast<char16_t>(ReadByte()); });
}

// ---------------------------------------------------------------------------------------------
// Writer

CTextFileWriter::CTextFileWriter(const std::wstring& path, Encoding encoding)
    : CTextFile(encoding) {
    m_hFile = fileio::CreateForWriting(path);
    if (!IsOpen()) return;
    // The mark only enters the buffer here and reaches the file with the first flush, at the
    // latest when the writer closes.
    switch (m_eEncoding) {
    case ENCODING_UTF8:
        WriteByte(0xEF), WriteByte(0xBB), WriteByte(0xBF);
        break;
    case ENCODING_UTF16LE:
        WriteByte(0xFF), WriteByte(0xFE);
        break;
    case ENCODING_UTF16BE:
        WriteByte(0xFE), WriteByte(0xFF);
        break;
    default:
        break;
    }
}

CTextFileWriter::~CTextFileWriter() {
    // A destructor must not throw: a failed final write only loses the buffered bytes, and the
    // handle is closed either way.
    try {
        Close();
    } catch (const CTextFileException&) {
    }
}

// Reads the error before closing, which could overwrite it. The base Close is called by name
// because the writer's own would flush again and fail on the same bytes.
void CTextFileWriter::FailAndClose() {
    uint32_t error = fileio::LastError();
    CTextFile::Close();
    throw CTextFileException{error};
}

void CTextFileWriter::Flush() {
    if (m_nPos < 0) return;
    if (!IsOpen() || !fileio::Write(m_hFile, m_abBuffer, static_cast<uint32_t>(m_nPos + 1))) {
        if (!IsOpen()) throw CTextFileException{6 /* invalid handle */};
        FailAndClose();
    }
    m_nPos = -1;
}

void CTextFileWriter::Sync() {
    // The buffer has to reach the system first, or the sync would miss its bytes.
    Flush();
    if (IsOpen() && !fileio::SyncToDisk(m_hFile)) FailAndClose();
}

void CTextFileWriter::Close() {
    if (IsOpen()) {
        Flush();
        CTextFile::Close();
    }
}

void CTextFileWriter::WriteByte(uint8_t byte) {
    // Flushing waits until another byte needs the room, so up to 1024 bytes can sit here
    // unwritten. Flush sets m_nPos back to -1, and the new byte lands at index 0.
    if (m_nPos == kBufferSize - 1) Flush();
    m_abBuffer[++m_nPos] = byte;
}

void CTextFileWriter::WriteChar(char16_t u) {
    switch (m_eEncoding) {
    case ENCODING_UTF16BE:
        WriteByte(static_cast<uint8_t>(u >> 8));
        WriteByte(static_cast<uint8_t>(u & 0xFF));
        break;
    case ENCODING_UTF16LE:
        WriteByte(static_cast<uint8_t>(u & 0xFF));
        WriteByte(static_cast<uint8_t>(u >> 8));
        break;
    default:
        // Each UTF-16 unit is encoded by itself: a surrogate pair becomes two 3-byte sequences.
        if (u <= 0x7F) {
            WriteByte(static_cast<uint8_t>(u));
        } else if (u <= 0x7FF) {
            WriteByte(static_cast<uint8_t>(0xC0 | (u >> 6)));
            WriteByte(static_cast<uint8_t>(0x80 | (u & 0x3F)));
        } else {
            // For example 0xD83D, the first half of a pair, becomes ED A0 BD; the reader's
            // three-byte branch turns that back into the same unit.
            WriteByte(static_cast<uint8_t>(0xE0 | (u >> 12)));
            WriteByte(static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F)));
            WriteByte(static_cast<uint8_t>(0x80 | (u & 0x3F)));
        }
        break;
    }
}

void CTextFileWriter::WriteString(const wchar_t* text) {
    // ANSI text is converted as a whole string and bypasses WriteChar, whose default branch would
    // write UTF-8.
    if (m_eEncoding == ENCODING_ANSI) {
        for (char byte : WideToAnsi(text, m_uCodePage, m_chDefault, &m_bUsedDefault))
            WriteByte(static_cast<uint8_t>(byte));
        return;
    }
    for (; *text; ++text) WriteChar(static_cast<char16_t>(*text));
}

void CTextFileWriter::WriteNewLine() {
    if (m_eEncoding == ENCODING_ANSI) {
        WriteByte(13);
        WriteByte(10);
    } else {
        // WriteChar gives each terminator the width of the encoding: UTF-16 little-endian gets 0D
        // 00 0A 00.
        WriteChar(13);
        WriteChar(10);
    }
}
