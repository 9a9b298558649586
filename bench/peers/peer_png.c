/* The png_write row's peer: picture.png (of the working folder) read once,
   then written frame after frame into one file by libpng with its default
   compression and filters, as #io.png appends one PNG stream per grid. */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(void) {
    enum { frames = 5 };
    png_image image = {0};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, "picture.png")) return fprintf(stderr, "%s\n", image.message), 1;
    image.format = PNG_FORMAT_RGB;
    png_bytep pixels = malloc(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, NULL, pixels, 0, NULL)) return fprintf(stderr, "%s\n", image.message), 1;
    const png_uint_32 rows = image.height, cols = image.width;
    FILE* f = fopen("png_write_peer.png", "wb");
    if (!f) return perror("png_write_peer.png"), 1;
    double t0 = 0;
    for (int k = -1; k < frames; k++) {
        if (k == 0) t0 = now_ms();
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) return fprintf(stderr, "png write error\n"), 1;
        png_init_io(png, f);
        png_set_IHDR(png, info, cols, rows, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (png_uint_32 y = 0; y < rows; y++) png_write_row(png, pixels + (size_t)y * cols * 3);
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        fflush(f);
    }
    printf("png_write-ms: %g\n", (now_ms() - t0) / frames);
    fclose(f);
    free(pixels);
    return 0;
}
