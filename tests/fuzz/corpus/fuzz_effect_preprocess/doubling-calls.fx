#define D(x) x x
float4 PS() : SV_Target { return D(D(D(1))); }
