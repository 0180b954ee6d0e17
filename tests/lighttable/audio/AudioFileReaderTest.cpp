/*
 * Checks that WAV and MP3 files are decoded to signed 16-bit samples and that unsuitable files are
 * refused with a message. Each test puts its file into a temporary home, opens it with
 * AudioFileReader::open() and, if that succeeds, usually reads the stream to its end in blocks.
 * The MP3 is made on the spot by the lame tool from a generated tone, so the decoded sound can be
 * measured against its source. A static switch plays the part of a missing MP3 decoder, and the
 * fixture resets it after each test.
 */
#include "lighttable/audio/AudioFileReader.h"

#include "lighttable/audio/AudioStream.h"

#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"
#include "support/WavFixture.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvella {
namespace {

// Takes plain ints so that values above 127 can be written as they are; the cast keeps their bit
// pattern, so 0xFF stays the byte FF.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(value));
    return bytes;
}

// Everything the stream gives, read in blocks as the player reads.
QByteArray readAll(AudioStream &stream)
{
    QByteArray all;
    char block[4096];
    while (true) {
        const qint64 read = stream.read(block, sizeof block);
        // A negative count reports an error. It fails the test here, and the check below still
        // ends the loop, so a broken stream cannot keep it running.
        EXPECT_GE(read, 0) << stream.errorString().toStdString();
        if (read <= 0)
            return all;
        // A block may come back partly filled, so only the bytes that were read are added.
        all.append(block, read);
    }
}

struct WavCase
{
    const char *name;
    test::WavLayout layout;
    QByteArray samples;
    AudioFormat format;
    QByteArray decoded;
};

class AudioFileReaderTest : public test::TempHomeTest
{
protected:
    void TearDown() override
    {
        // The switch is static and outlives the test object. Resetting it here also covers a test
        // that stopped at a failed ASSERT, which would otherwise leave later tests without a
        // decoder.
        AudioFileReader::setMp3DecoderMissing(false);
        test::TempHomeTest::TearDown();
    }

    // A one-second 440 Hz tone, 16-bit stereo at 44.1 kHz, and its MP3 made by lame.
    QString writeToneMp3(QByteArray &tone)
    {
        tone = test::sineTone16(44100, 2, 44100, 440.0, 10000);
        // The WAV file stays in the home beside the MP3, and the test without a decoder opens it
        // again.
        const QString wav = writeFile("tone.wav", test::wavFileBytes({}, tone));
        const QString mp3 = pathInHome("tone.mp3");
        const test::OutsideToolRun lame = test::runOutsideTool("lame", {"--quiet", "-b", "192", wav, mp3});
        EXPECT_EQ(lame.exitCode, 0) << lame.output.toStdString();
        return mp3;
    }
};

TEST_F(AudioFileReaderTest, DecodesPcmWavFilesToSigned16BitAtTheirRateAndChannels)
{
    const QByteArray tone = test::sineTone16(44100, 2, 3000, 440.0, 12000);
    // The fields are rate, channels, bits per sample, encoding, whether the header is the
    // extensible form, and bytes to put before the samples. Encoding 1 is integer PCM.
    const test::WavLayout stereo16{44100, 2, 16, 1, false, {}};
    const test::WavLayout mono8{22050, 1, 8, 1, false, {}};
    const test::WavLayout mono24{48000, 1, 24, 1, false, {}};
    // The chunk states a size of 3 but takes up 4 bytes, because RIFF pads odd chunks with a zero;
    // a reader that skipped only 3 would look for the next chunk one byte too early. The length of
    // 12 is given because the text contains zero bytes, and the literal is split because "\x00abc"
    // would be read as one long hex escape.
    const test::WavLayout withList{8000,
                                   1,
                                   16,
                                   1,
                                   false,
                                   QByteArray("LIST\x03\x00\x00\x00"
                                              "abc\x00",
                                              12)};
    const test::WavLayout extensible{32000, 2, 16, 1, true, {}};
    // In WAV files 8-bit samples are unsigned with silence at 0x80, while wider ones are signed
    // and little-endian. So 0x00 becomes -128 x 256, stored as 00 80, and 0xFF becomes 127 x 256,
    // stored as 00 7F. The 24-bit bytes 12 34 56 lose the lowest one and leave 34 56.
    const WavCase cases[] = {
        {"16-bit stereo 44.1 kHz", stereo16, tone, {44100, 2}, tone},
        {"8-bit mono 22.05 kHz",
         mono8,
         bytesOf({0x00, 0x80, 0xFF, 0x01}),
         {22050, 1},
         bytesOf({0x00, 0x80, 0x00, 0x00, 0x00, 0x7F, 0x00, 0x81})},
        {"24-bit mono keeps the upper 16 bits",
         mono24,
         bytesOf({0x12, 0x34, 0x56, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80}),
         {48000, 1},
         bytesOf({0x34, 0x56, 0xFF, 0xFF, 0x00, 0x80})},
        {"a chunk of odd size before the samples",
         withList,
         bytesOf({0x01, 0x02}),
         {8000, 1},
         bytesOf({0x01, 0x02})},
        {"extensible PCM", extensible, bytesOf({1, 2, 3, 4}), {32000, 2}, bytesOf({1, 2, 3, 4})},
    };
    for (const WavCase &wavCase : cases) {
        SCOPED_TRACE(wavCase.name);
        const QString path = writeFile("case.wav", test::wavFileBytes(wavCase.layout, wavCase.samples));
        IoResult<std::unique_ptr<AudioStream>> stream = AudioFileReader::open(path);
        ASSERT_TRUE(stream.ok()) << stream.errorMessage().toStdString();
        EXPECT_EQ(stream.value()->format(), wavCase.format);
        EXPECT_EQ(readAll(*stream.value()), wavCase.decoded);
    }
}

TEST_F(AudioFileReaderTest, AFileCutShortEndsWithItsLastWholeFrame)
{
    QByteArray file = test::wavFileBytes({44100, 2, 16, 1, false, {}}, bytesOf({1, 2, 3, 4, 5, 6, 7, 8}));
    // The eight sample bytes make two frames of 4. Cutting 3 leaves five, so one whole frame
    // remains and the single byte after it is dropped. The header still promises eight bytes, yet
    // the stream has to end without an error.
    file.chop(3);
    IoResult<std::unique_ptr<AudioStream>> stream = AudioFileReader::open(writeFile("cut.wav", file));
    ASSERT_TRUE(stream.ok()) << stream.errorMessage().toStdString();
    EXPECT_EQ(readAll(*stream.value()), bytesOf({1, 2, 3, 4}));
}

TEST_F(AudioFileReaderTest, RefusesWhatIsNotIntegerPcmOfEightToTwentyFourBits)
{
    // The size of 4 covers only the word WAVE, so the file is a proper RIFF file with no chunk in
    // it.
    const QByteArray header("RIFF\x04\x00\x00\x00WAVE", 12);
    // Here a data chunk follows at once, and nothing has yet said how its samples are to be read.
    QByteArray dataFirst = header;
    dataFirst.append("data\x02\x00\x00\x00\x01\x02", 10);
    struct Refused
    {
        const char *name;
        QByteArray file;
        const char *reason;
    };
    // Encoding 3 is floating point and 2 is ADPCM. The last row keeps 24 bytes: 12 of the RIFF
    // header, 8 of the head of the format chunk and only 4 of its contents.
    const Refused cases[] = {
        {"float samples",
         test::wavFileBytes({44100, 2, 32, 3, false, {}}, bytesOf({0, 0, 0, 0})),
         "unsupported encoding 3"},
        {"ADPCM", test::wavFileBytes({44100, 1, 4, 2, false, {}}, bytesOf({0})), "unsupported encoding 2"},
        {"extensible float",
         test::wavFileBytes({44100, 1, 32, 3, true, {}}, bytesOf({0})),
         "unsupported encoding"},
        {"32-bit integers",
         test::wavFileBytes({44100, 1, 32, 1, false, {}}, bytesOf({0, 0, 0, 0})),
         "unsupported sample size of 32 bits"},
        {"no channels", test::wavFileBytes({44100, 0, 16, 1, false, {}}, {}), "unsupported channel count 0"},
        {"no chunks", header, "no sound data"},
        {"samples before the format", dataFirst, "sound data before its format"},
        {"a header cut in the format", test::wavFileBytes({}, {}).left(24), "the file ends in its header"},
    };
    for (const Refused &refused : cases) {
        SCOPED_TRACE(refused.name);
        const QString path = writeFile("refused.wav", refused.file);
        const IoResult<std::unique_ptr<AudioStream>> stream = AudioFileReader::open(path);
        ASSERT_FALSE(stream.ok());
        // The message has to open with the path, so that whoever reads it knows which file was
        // refused.
        EXPECT_TRUE(stream.errorMessage().startsWith(path)) << stream.errorMessage().toStdString();
        EXPECT_TRUE(stream.errorMessage().contains(QLatin1String(refused.reason)))
            << stream.errorMessage().toStdString();
        // probe() must turn down the same files as open(); otherwise a file could pass the check
        // and then fail to play.
        EXPECT_FALSE(AudioFileReader::probe(path).ok());
    }
}

TEST_F(AudioFileReaderTest, DecodesLameMp3AtItsRateWithTheToneFramesAndLevel)
{
    QByteArray tone;
    const QString mp3 = writeToneMp3(tone);
    ASSERT_TRUE(AudioFileReader::isMp3DecoderPresent());
    IoResult<std::unique_ptr<AudioStream>> stream = AudioFileReader::open(mp3);
    ASSERT_TRUE(stream.ok()) << stream.errorMessage().toStdString();
    const AudioFormat expected{44100, 2};
    EXPECT_EQ(stream.value()->format(), expected);
    const QByteArray decoded = readAll(*stream.value());
    // A frame of 16-bit stereo is 4 bytes, so the one-second tone has 44100 frames. The difference
    // allowed below, 1152, is the number of samples per channel in one MPEG-1 Layer III frame.
    const qint64 frames = decoded.size() / expected.frameSize();
    const qint64 toneFrames = tone.size() / expected.frameSize();
    // Gapless decoding leaves out the encoder's delay and padding.
    EXPECT_LE(std::llabs(frames - toneFrames), 1152) << frames << " frames for " << toneFrames;
    const double toneLevel = test::rootMeanSquare16(tone);
    // MP3 is lossy, so the samples cannot be compared one by one. A level within a tenth of the
    // tone's shows that the sound came through at its proper strength.
    EXPECT_NEAR(test::rootMeanSquare16(decoded), toneLevel, toneLevel * 0.1);

    const IoResult<AudioFormat> probed = AudioFileReader::probe(mp3);
    ASSERT_TRUE(probed.ok());
    EXPECT_EQ(probed.value(), expected);
}

TEST_F(AudioFileReaderTest, ATextFileNamedMp3IsRefused)
{
    // The ending says MP3 but the contents are plain text, so the decoder finds no sound and the
    // ending alone must not be enough.
    const QString path = writeFile("notes.mp3", "These are the notes for the wedding show.\n");
    const IoResult<std::unique_ptr<AudioStream>> stream = AudioFileReader::open(path);
    ASSERT_FALSE(stream.ok());
    EXPECT_TRUE(stream.errorMessage().startsWith(path)) << stream.errorMessage().toStdString();
    EXPECT_FALSE(AudioFileReader::probe(path).ok());
}

TEST_F(AudioFileReaderTest, AMissingFileIsRefused)
{
    EXPECT_FALSE(AudioFileReader::open(pathInHome("gone.wav")).ok());
}

TEST_F(AudioFileReaderTest, WithoutTheMp3DecoderMp3FilesFailAndWavFilesStillOpen)
{
    QByteArray tone;
    const QString mp3 = writeToneMp3(tone);
    const QString wav = pathInHome("tone.wav");
    // The switch is set only after the MP3 has been made, so the file itself is good and the
    // missing decoder is the one reason for the failure.
    AudioFileReader::setMp3DecoderMissing(true);
    EXPECT_FALSE(AudioFileReader::isMp3DecoderPresent());
    const IoResult<std::unique_ptr<AudioStream>> stream = AudioFileReader::open(mp3);
    ASSERT_FALSE(stream.ok());
    EXPECT_TRUE(stream.errorMessage().contains(QLatin1String("no MP3 decoder")))
        << stream.errorMessage().toStdString();
    // WAV files do not depend on the MP3 decoder and must still be accepted.
    EXPECT_TRUE(AudioFileReader::probe(wav).ok());

    // With the decoder back, the same file opens again, so the earlier failure must not be
    // remembered.
    AudioFileReader::setMp3DecoderMissing(false);
    EXPECT_TRUE(AudioFileReader::isMp3DecoderPresent());
    EXPECT_TRUE(AudioFileReader::open(mp3).ok());
}

} // namespace
} // namespace orvella
