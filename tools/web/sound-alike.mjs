// How alike two sounds are: the cosine of their magnitude spectra, averaged over 4096-sample
// Hann windows with half overlap (1 for the same spectrum, 0 for nothing in common), one value
// a channel. For tools/web/kit-compare.mjs and tools/web/check-page.mjs.

function fft(re, im) {
  const n = re.length;
  for (let i = 1, j = 0; i < n; ++i) {
    let bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      [re[i], re[j]] = [re[j], re[i]];
      [im[i], im[j]] = [im[j], im[i]];
    }
  }
  for (let len = 2; len <= n; len <<= 1) {
    const angle = (-2 * Math.PI) / len;
    for (let i = 0; i < n; i += len) {
      for (let k = 0; k < len / 2; ++k) {
        const wr = Math.cos(angle * k);
        const wi = Math.sin(angle * k);
        const xr = re[i + k + len / 2] * wr - im[i + k + len / 2] * wi;
        const xi = re[i + k + len / 2] * wi + im[i + k + len / 2] * wr;
        re[i + k + len / 2] = re[i + k] - xr;
        im[i + k + len / 2] = im[i + k] - xi;
        re[i + k] += xr;
        im[i + k] += xi;
      }
    }
  }
}

// The mean magnitude spectrum of channel c of `channels` interleaved.
function spectrum(samples, c, channels) {
  const n = 4096;
  const sum = new Float64Array(n / 2);
  const frames = Math.floor(samples.length / channels);
  for (let at = 0; at + n <= frames; at += n / 2) {
    const re = new Float64Array(n);
    const im = new Float64Array(n);
    for (let i = 0; i < n; ++i)
      re[i] = samples[(at + i) * channels + c] * (0.5 - 0.5 * Math.cos((2 * Math.PI * i) / (n - 1)));
    fft(re, im);
    for (let k = 0; k < n / 2; ++k) sum[k] += Math.hypot(re[k], im[k]);
  }
  return sum;
}

function cosine(x, y) {
  let xy = 0;
  let xx = 0;
  let yy = 0;
  for (let k = 0; k < x.length; ++k) {
    xy += x[k] * y[k];
    xx += x[k] * x[k];
    yy += y[k] * y[k];
  }
  return xx && yy ? xy / Math.sqrt(xx * yy) : xx === yy ? 1 : 0;
}

// The similarity of a and b (interleaved, `channels` of them), channel by channel.
export function spectralSimilarity(a, b, channels) {
  const similarity = [];
  for (let c = 0; c < channels; ++c)
    similarity.push(cosine(spectrum(a, c, channels), spectrum(b, c, channels)));
  return similarity;
}
