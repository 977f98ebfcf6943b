#include "engine/image_args.h"

#include "engine/distiller.h"
#include "engine/distiller_args.h"
#include "settings/option_params.h"

namespace {

// The options of one kind of image, and the words its switches are made of
// ("Color" or "Gray"; "Mono").
struct ImageOptions {
  const char* kind;
  int32_t compress;
  int32_t compressType;
  int32_t resample;
  int32_t method;
  int32_t resolution;
};

constexpr int32_t kAutomatic = 0;
constexpr int32_t kJpegMinimum = 5;
constexpr int32_t kZip = 6;

QString Switch(const char* format, const char* kind) {
  return QString::fromLatin1(format).arg(QLatin1String(kind));
}

// Downsampling: on with its method and resolution, or off.
void AddDownsampleArgs(DistillerArgs& args, const ImageOptions& image) {
  if (!image.resample) {
    args.AddArgW(Switch("-dDownsample%1Images=false", image.kind));
    return;
  }
  args.AddArgW(Switch("-dDownsample%1Images=true", image.kind));
  if (image.method == 0 || image.method == 1)
    args.AddArgW(Switch("-d%1ImageDownsampleType=", image.kind) +
                 QLatin1String(image.method == 0 ? "/Subsample" : "/Average"));
  if (image.resolution >= 0 && static_cast<size_t>(image.resolution) < ImageResolutions.size())
    args.AddArgW(Switch("-d%1ImageResolution=", image.kind) +
                 QString::number(ImageResolutions[image.resolution]));
}

// JPEG types 1 (most compression) to 5 (least).
QString JpegCode(const char* kind, int32_t compressType) {
  static const char* const kQFactors[] = {"2", "0.9", "0.5", "0.25", "0.1"};
  const char* sampling = compressType == kJpegMinimum ? "1 1 1 1" : "2 1 1 2";
  return QStringLiteral(
             "<< /%1ImageDict <</QFactor %2 /Blend 1 /HSample [%3] /VSample [%3]>> >> setdistillerparams")
      .arg(QLatin1String(kind), QLatin1String(kQFactors[compressType - 1]), QLatin1String(sampling));
}

void AddColorOrGrayArgs(DistillerArgs& args, const ImageOptions& image) {
  if (!image.compress) {
    args.AddArgW(Switch("-dEncode%1Images=false", image.kind));
    return;
  }
  args.AddArgW(Switch("-dEncode%1Images=true", image.kind));
  if (image.compressType == kAutomatic) {
    args.AddArgW(Switch("-dAutoFilter%1Images=true", image.kind));
    return;
  }
  args.AddArgW(Switch("-dAutoFilter%1Images=false", image.kind));
  AddDownsampleArgs(args, image);
  if (image.compressType >= 1 && image.compressType <= kJpegMinimum) {
    args.AddArgW(Switch("-d%1ImageFilter=/DCTEncode", image.kind));
    args.AddCodeW(JpegCode(image.kind, image.compressType));
  } else if (image.compressType == kZip) {
    args.AddArgW(Switch("-d%1ImageFilter=/LZWEncode", image.kind));
  }
}

}  // namespace

void AddColorImageArgs(DistillerArgs& args, const OptionParams& o) {
  AddColorOrGrayArgs(args, {"Color", o.compressColorImages, o.colorImageCompression, o.resampleColorImages,
                            o.colorImageResampleMethod, o.colorImageResolution});
}

void AddGrayImageArgs(DistillerArgs& args, const OptionParams& o) {
  AddColorOrGrayArgs(args, {"Gray", o.compressGreyImages, o.greyImageCompression, o.resampleGreyImages,
                            o.greyImageResampleMethod, o.greyImageResolution});
}

// A JPEG picture in the print job is copied into the PDF as it is unless told otherwise,
// whatever filter, quality or encoding was chosen for colour or grey images.
void AddJpegPassThroughArgs(DistillerArgs& args, const OptionParams& o) {
  const bool colourAutomatic = o.compressColorImages && o.colorImageCompression == kAutomatic;
  const bool greyAutomatic = o.compressGreyImages && o.greyImageCompression == kAutomatic;
  if (!colourAutomatic || !greyAutomatic) args.AddArg("-dPassThroughJPEGImages=false");
}

// Monochrome images have no automatic filter and no JPEG, and name their filter first.
void AddMonoImageArgs(DistillerArgs& args, const OptionParams& o) {
  if (!o.compressMonoImages) {
    args.AddArg("-dEncodeMonoImages=false");
    return;
  }
  args.AddArg("-dEncodeMonoImages=true");
  static const char* const kFilters[] = {"/CCITTFaxEncode", "/LZWEncode", "/RunLengthEncode"};
  if (o.monoImageCompression >= 0 && o.monoImageCompression <= 2)
    args.AddArgW(QStringLiteral("-dMonoImageFilter=") + QLatin1String(kFilters[o.monoImageCompression]));
  AddDownsampleArgs(args, {"Mono", o.compressMonoImages, o.monoImageCompression, o.resampleMonoImages,
                           o.monoImageResampleMethod, o.monoImageResolution});
}
