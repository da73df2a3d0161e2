local i = 0.0
local n = 0.0
while i < 3000000 do
    local q = i / 3
    if i - 3 * (q >= 0 and math.floor(q) or math.ceil(q)) == 0 then
        n = n + 10
    else
        n = n + 1
    end
    i = i + 1
end
print(string.format("%d", n))
