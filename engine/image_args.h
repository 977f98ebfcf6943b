#pragma once

class CAPI;

// The switches that decide how the engine encodes, filters and downsamples images,
// from the image options of g_optionParams. Colour and grey JPEG settings are
// PostScript code (distiller parameters) for api's code list.
void AddColorImageArgs(CAPI& api);
void AddGrayImageArgs(CAPI& api);
void AddMonoImageArgs(CAPI& api);
